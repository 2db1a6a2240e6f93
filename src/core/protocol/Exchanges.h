#pragma once

#include <QtGlobal>

class QObject;
struct DeviceEntry;
struct ProcessRequest;

// The device exchanges. Each blocks until done, tests AbortFlag in its loops and
// returns a result code (ResultCodes.h). Addresses are numbers with the first dotted
// part in the high byte.

int ScanNQ48(ProcessRequest &request);
int ScanNQ48_sub(quint32 hostAddress, ProcessRequest &request);

int WriteConfig_NQ48(DeviceEntry &entry);

int FactoryReset_NQ48(DeviceEntry *entry, ProcessRequest &request);
int FactoryReset_NQ48_sub(quint32 hostAddress, DeviceEntry *entry, ProcessRequest &request);

// Posts WM_FIRMWARE_PROGRESS to window.
int UpdateFirmware_NQ48(DeviceEntry &entry, QObject *window, const quint8 *image, qint32 length);

// Posts WM_PIN_STATE to window until AbortFlag is set.
int MonitorPins_NQ48(DeviceEntry &entry, QObject *window);
