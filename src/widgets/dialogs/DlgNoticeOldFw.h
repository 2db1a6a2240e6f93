#pragma once

#include "widgets/builder/DialogBuilder.h"

#include <QDialog>

class ExchangeContext;
class QCheckBox;

// "古いファームウェア": tells that the selected device runs firmware older than 1.23.
// Its check box silences the notice for the rest of the run: while silenced, exec()
// returns IDC_CANCEL at once without showing anything. The caller ignores the result.
class DlgNoticeOldFw final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DlgNoticeOldFw)

public:
    explicit DlgNoticeOldFw(const ExchangeContext &context, QWidget *parent = nullptr);

    // Index into the context's DeviceTable; outside 0..DeviceCount-1 the notice does not
    // open.
    void setDeviceIndex(int index) { m_nDevice = index; }

    // Process-wide, false at start, never stored.
    static bool isSilenced();
    static void setSilenced(bool silenced);

    int exec() override;
    void accept() override;
    void reject() override;

private:
    bool OnInitDialog();
    void closeWith(int result);

    const ExchangeContext &m_context;
    DialogBuilder m_controls;
    QCheckBox *m_pSilence = nullptr;
    int m_nDevice = -1;
};
