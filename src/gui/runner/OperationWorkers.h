#pragma once

struct ProcessRequest;

// The worker procedures of the progress dialog, one per operation. Each runs on the
// worker thread, runs its exchange with the request, and as its last act posts
// WM_PROCESS_END with the result code to request.hWnd; it returns 0. Their fixed pauses
// go through the exchanges' timing, so tests can take them out.

int SearchThread(ProcessRequest &request);
int WriteConfigThread(ProcessRequest &request);
int FirmwareThread(ProcessRequest &request);
int PinMonitorThread(ProcessRequest &request);
int FactoryResetThread(ProcessRequest &request);

using OperationWorker = int (*)(ProcessRequest &request);

// The worker of an operation code (OP_SEARCH ...), null for an unknown code.
OperationWorker operationWorker(int operation);
