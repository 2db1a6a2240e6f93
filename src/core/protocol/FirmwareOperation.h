#pragma once

#include "UnitOperation.h"

#include <QByteArray>

// The firmware update: "FIRM" with the unit's block from PC port 5003 (so the context lets
// one announcement out at a time; the streams of several transfers run side by side), then the
// image's length and the image in chunks over TCP port 5005, each reported to the observer as
// progress.
class FirmwareOperation final : public UnitOperation
{
public:
    // The window gives the unit a moment after the transfer before its next step.
    static constexpr int AfterTransferMsec = 500;

    // Without a unit, or with a null image (none handed over), run() refuses; an empty
    // image is sent as nothing and fails.
    FirmwareOperation();
    FirmwareOperation(const DeviceEntry &unit, QByteArray image);

    int exchange(ExchangeContext &context, OperationObserver &observer) override;

    const QByteArray &image() const { return m_image; }

protected:
    bool isComplete() const override { return hasUnit() && !m_image.isNull(); }

private:
    QByteArray m_image;
};
