/*
 * Treats the three settings pages as one. The network page exists from the start, while the serial
 * and option pages are built together by ensureBuilt() when first needed. Until then the enabled
 * state and the extended mode are remembered here and applied on building. Loading and storing go
 * through the pages in tab order, and a store that one page refuses is undone as a whole.
 */
#include "DevicePages.h"

#include "DlgNetwork.h"
#include "DlgOption.h"
#include "DlgSerial.h"
#include "core/protocol/DeviceTable.h"

#include <QLayout>

DevicePages::DevicePages(QWidget *networkHolder, QWidget *serialHolder, QWidget *optionHolder,
                         QObject *parent)
    : QObject(parent), m_serialHolder(serialHolder), m_optionHolder(optionHolder),
      m_networkPage(new DlgNetwork(networkHolder))
{}

DlgSerial *DevicePages::serial()
{
    ensureBuilt();
    return m_serialPage;
}

DlgOption *DevicePages::option()
{
    ensureBuilt();
    return m_optionPage;
}

// m_serialPage stands for both late pages, so they have to be created together. The signal goes
// out once, after both are linked, set up and shown.
void DevicePages::ensureBuilt()
{
    if (m_serialPage)
        return;
    m_serialPage = new DlgSerial(m_serialHolder);
    m_optionPage = new DlgOption(m_optionHolder);
    if (QLayout *layout = m_serialHolder->layout())
        layout->addWidget(m_serialPage);
    if (QLayout *layout = m_optionHolder->layout())
        layout->addWidget(m_optionPage);
    m_networkPage->setOptionPage(m_optionPage);
    m_serialPage->setExtendedMode(m_bExtendedMode);
    m_optionPage->setExtendedMode(m_bExtendedMode);
    m_serialPage->EnableControls(m_bEnabled);
    m_optionPage->EnableControls(m_bEnabled);
    // A layout would show them only from the event loop; a tab just opened shows them now.
    m_serialPage->show();
    m_optionPage->show();
    emit pagesBuilt();
}

void DevicePages::EnableControls(bool enable)
{
    // Remembered even when the late pages exist or not, as ensureBuilt() reads it for pages built
    // afterwards.
    m_bEnabled = enable;
    m_networkPage->EnableControls(enable);
    if (m_serialPage) {
        m_serialPage->EnableControls(enable);
        m_optionPage->EnableControls(enable);
    }
}

void DevicePages::setExtendedMode(bool on)
{
    m_bExtendedMode = on;
    m_networkPage->setExtendedMode(on);
    if (m_serialPage) {
        m_serialPage->setExtendedMode(on);
        m_optionPage->setExtendedMode(on);
    }
}

void DevicePages::LoadFromBlock(const DeviceEntry &entry)
{
    ensureBuilt();
    m_networkPage->LoadFromBlock(entry);
    m_serialPage->LoadFromBlock(entry);
    m_optionPage->LoadFromBlock(entry);
}

DevicePages::StoreResult DevicePages::StoreToBlock(DeviceEntry &entry, bool reportErrors)
{
    // Pages not opened yet are built before the first store, which links the network page
    // to the option page.
    ensureBuilt();
    // A page that refuses a field leaves its earlier fields in the block, as do the pages stored
    // before it. Putting all bytes back keeps the entry as it was.
    const QByteArray backup = entry.block.bytes();
    const std::array<DevicePage *, 3> pages = inTabOrder();
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!pages[i]->StoreToBlock(entry, reportErrors)) {
            entry.block.bytes() = backup;
            // The index becomes a Page value, so that enum has to follow the order of
            // inTabOrder().
            return {Page(i)};
        }
    }
    return {};
}

// Stores the pages into a copy of the entry without messages and compares the bytes. A field that
// would be refused counts as a change. The comparison uses a normalised block, because a control
// byte shown as a space is stored as a space and would otherwise look like an edit.
bool DevicePages::isModified(const DeviceEntry &entry)
{
    DeviceEntry stored = entry;
    if (!StoreToBlock(stored, false))
        return true;
    // A store also normalises the texts the pages show; that alone is no edit.
    DeviceInfoBlock shown = entry.block;
    normalizeTexts(shown);
    return stored.block.bytes() != shown.bytes();
}

void DevicePages::normalizeTexts(DeviceInfoBlock &block) const
{
    if (!block.isValid())
        return;
    for (const DevicePage *page : inTabOrder()) {
        // The serial and option pages are null until they are built, and this method does not
        // build them.
        if (page)
            page->normalizeTexts(block);
    }
}

std::array<DevicePage *, 3> DevicePages::inTabOrder() const
{
    return {m_networkPage, m_serialPage, m_optionPage};
}
