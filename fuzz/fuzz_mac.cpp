// MAC address texts: nq48ctl's --mac and reset argument, and the MAC field of the
// tool (typed or set as text).
#include "core/net/MacAddress.h"
#include "widgets/controls/CMACAddrEdit.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QApplication *application = nullptr;
CMACAddrEdit *edit = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    application = new QApplication(*argc, *argv);
    edit = new CMACAddrEdit;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto mac = MacAddress::parse(text)) {
        // What parses prints back as text that parses to the same bytes.
        if (MacAddress::parse(mac->toString()) != mac)
            __builtin_trap();
    }
    edit->setText(text);
    const MacAddress bytes = edit->GetMacAddress();
    edit->setMacAddress(bytes);
    if (edit->GetMacAddress() != bytes)
        __builtin_trap();
    return 0;
}
