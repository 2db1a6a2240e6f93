#pragma once

class ExchangeContext;
struct ProcessRequest;

// The worker procedures of the progress dialog, one per operation. Each runs on the
// worker thread, runs its exchange with the context and the request, and as its last act posts
// WM_PROCESS_END with the result code to request.hWnd; it returns 0. Their fixed pauses
// go through the context's timing, so tests can take them out.

int SearchThread(ExchangeContext &context, ProcessRequest &request);
int WriteConfigThread(ExchangeContext &context, ProcessRequest &request);
int FirmwareThread(ExchangeContext &context, ProcessRequest &request);
int PinMonitorThread(ExchangeContext &context, ProcessRequest &request);
int FactoryResetThread(ExchangeContext &context, ProcessRequest &request);

using OperationWorker = int (*)(ExchangeContext &context, ProcessRequest &request);

// The worker of an operation code (OP_SEARCH ...), null for an unknown code.
OperationWorker operationWorker(int operation);
