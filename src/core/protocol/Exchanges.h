#pragma once

#include <QtGlobal>

class ExchangeContext;
class QObject;
struct DeviceEntry;
struct ProcessRequest;

// The device exchanges. Each blocks until done, tests the context's AbortFlag in its
// loops, reads the tool settings from the context and returns a result code
// (ResultCodes.h). Addresses are numbers with the first dotted part in the high byte.

int ScanNQ48(ExchangeContext &context, ProcessRequest &request);
int ScanNQ48_sub(ExchangeContext &context, quint32 hostAddress, ProcessRequest &request);

int WriteConfig_NQ48(ExchangeContext &context, DeviceEntry &entry);

int FactoryReset_NQ48(ExchangeContext &context, DeviceEntry *entry, ProcessRequest &request);
int FactoryReset_NQ48_sub(ExchangeContext &context, quint32 hostAddress, DeviceEntry *entry,
                          ProcessRequest &request);

// Posts WM_FIRMWARE_PROGRESS to window.
int UpdateFirmware_NQ48(ExchangeContext &context, DeviceEntry &entry, QObject *window,
                        const quint8 *image, qint32 length);

// Posts WM_PIN_STATE to window until AbortFlag is set.
int MonitorPins_NQ48(ExchangeContext &context, DeviceEntry &entry, QObject *window);
