#pragma once

#include "CoreSeams.h"

#include "widgets/dialogs/DlgAppSetting.h"
#include "widgets/dialogs/DlgNoticeOldFw.h"
#include "widgets/platform/FileDialogService.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/PasswordVault.h"
#include "widgets/platform/WaitService.h"

#include <QString>
#include <utility>

// The seams of the widgets on top of the core's (see CoreSeams). Switching a prompt's
// script or the holds' recording on or off empties its queue and its record.
class WidgetSeams : public CoreSeams
{
public:
    WidgetSeams() = default;
    ~WidgetSeams() { restoreWidgets(); }
    Q_DISABLE_COPY_MOVE(WidgetSeams)

    void scriptMessageBoxes(bool scripted = true) { MessageBoxService::setScripted(scripted); }
    // The caption of the boxes a window raises, which start-up sets.
    void setAppTitle(const QString &title) { MessageBoxService::setAppTitle(title); }
    void scriptFileDialogs(bool scripted = true) { FileDialogService::setScripted(scripted); }
    void recordHolds(bool recording = true) { WaitService::setRecording(recording); }
    // Not owned; null: the product's default vault.
    void setPasswordVault(PasswordVault *vault) { PasswordVault::setDefault(vault); }
    // Null: the real pause.
    void setRescanPause(DlgAppSetting::Pause pause)
    {
        DlgAppSetting::setRescanPause(std::move(pause));
    }
    void silenceOldFirmwareNotice(bool silenced = true) { DlgNoticeOldFw::setSilenced(silenced); }

    void reset()
    {
        restoreWidgets();
        CoreSeams::reset();
    }

private:
    static void restoreWidgets()
    {
        MessageBoxService::setScripted(false);
        MessageBoxService::setAppTitle(QString());
        FileDialogService::setScripted(false);
        WaitService::setRecording(false);
        PasswordVault::setDefault(nullptr);
        DlgAppSetting::setRescanPause(nullptr);
        DlgNoticeOldFw::setSilenced(false);
    }
};
