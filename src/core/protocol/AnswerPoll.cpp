#include "AnswerPoll.h"

#include "DatagramBuffer.h"
#include "ExchangeContext.h"

namespace {
constexpr int ReceiveLimit = DatagramBuffer::Capacity - 1;
constexpr int LastPollExtraMsec = 100;
} // namespace

AnswerPoll::Outcome AnswerPoll::run(QUdpSocket &socket, DatagramBuffer &buffer,
                                    const std::function<bool(const char *, int)> &accept,
                                    int &answerOffset) const
{
    bool pause = false;
    for (int j = 0; j < polls;) {
        if (context.abortRequested())
            return Aborted;
        if (pause) {
            context.timing().sleep(delayMsec);
            if (j == polls - 1)
                context.timing().sleep(LastPollExtraMsec);
        }
        pause = true;
        if (!buffer.receive(socket, ReceiveLimit, tag)) {
            ++j;
            continue;
        }
        const int at = buffer.find(tag);
        if (at < 0) {
            if (untaggedUsesPoll)
                ++j;
            continue;
        }
        ++j;
        const int length = buffer.size() - at;
        if (length < minimumLength) {
            pause = false;
            continue;
        }
        if (accept(buffer.data() + at, length)) {
            answerOffset = at;
            return Confirmed;
        }
    }
    return NoAnswer;
}
