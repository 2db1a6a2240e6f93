#pragma once

#include <QObject>

#include <array>
#include <optional>

class DeviceInfoBlock;
class DevicePage;
class DlgNetwork;
class DlgOption;
class DlgSerial;
class QWidget;
struct DeviceEntry;

// The three settings pages of the device shown, as one set: built (the serial and option
// pages on first use), enabled, loaded from an entry and stored into it together, and
// switched to the extended mode together. The pages are children of the holders given.
class DevicePages final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DevicePages)

public:
    // In tab order, numbered as the tabs.
    enum class Page { Network, Serial, Option };

    // What StoreToBlock() did: true when every page stored.
    struct StoreResult
    {
        std::optional<Page> refusedBy;
        explicit operator bool() const { return !refusedBy; }
    };

    // Builds the network page now. The serial and option pages go into their holders' layouts
    // where the holders have one. The holders outlive this object.
    DevicePages(QWidget *networkHolder, QWidget *serialHolder, QWidget *optionHolder,
                QObject *parent = nullptr);

    DlgNetwork *network() const { return m_networkPage; }
    // The serial and option pages, built on first use.
    DlgSerial *serial();
    DlgOption *option();
    void ensureBuilt();

    // Pages built later take the same state.
    void EnableControls(bool enable);
    void setExtendedMode(bool on);
    bool extendedMode() const { return m_bExtendedMode; }

    void LoadFromBlock(const DeviceEntry &entry);
    // Network, serial, option. A page that refuses a field leaves the block as it was before
    // the call, even where the pages before it already stored their fields.
    StoreResult StoreToBlock(DeviceEntry &entry, bool reportErrors);
    // True when the pages hold edits that are not in the entry's block; a refused field
    // counts as an edit. Nothing is shown.
    bool isModified(const DeviceEntry &entry);
    // The texts of the pages built so far as a store leaves them (unprintable bytes as
    // blanks): the form in which the shown device's block goes out.
    void normalizeTexts(DeviceInfoBlock &block) const;

signals:
    // The serial and option pages have just been built and shown.
    void pagesBuilt();

private:
    // Null for the serial and option pages until they are built.
    std::array<DevicePage *, 3> inTabOrder() const;

    QWidget *m_serialHolder = nullptr;
    QWidget *m_optionHolder = nullptr;
    DlgNetwork *m_networkPage = nullptr;
    DlgSerial *m_serialPage = nullptr;
    DlgOption *m_optionPage = nullptr;
    bool m_bEnabled = true;
    bool m_bExtendedMode = false;
};
