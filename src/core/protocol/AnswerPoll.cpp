#include "AnswerPoll.h"

#include "DatagramBuffer.h"
#include "ExchangeTiming.h"
#include "SharedState.h"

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
        if (AbortFlag.load() == 1)
            return Aborted;
        if (pause) {
            exchangeTiming().sleep(delayMsec);
            if (j == polls - 1)
                exchangeTiming().sleep(LastPollExtraMsec);
        }
        pause = true;
        if (!buffer.receive(socket, ReceiveLimit)) {
            ++j;
            continue;
        }
        const int at = buffer.find(tag);
        if (at < 0)
            continue;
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
