#include "AnswerPoll.h"

#include "DatagramBuffer.h"
#include "ExchangeContext.h"

#include <QUdpSocket>

namespace {
constexpr int ReceiveLimit = DatagramBuffer::Capacity - 1;
constexpr int LastPollExtraMsec = 100;
// Datagrams one read of the waiting ones takes at most, so that a flood cannot hold a
// poll (and the check for a stop) forever.
constexpr int DrainLimit = 4096;
} // namespace

AnswerPoll::Outcome AnswerPoll::run(QUdpSocket &socket, DatagramBuffer &buffer,
                                    const std::function<bool(const char *, int)> &accept,
                                    int &answerOffset) const
{
    if (drainEachPoll)
        return runDraining(socket, buffer, accept, answerOffset);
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

AnswerPoll::Outcome AnswerPoll::runDraining(QUdpSocket &socket, DatagramBuffer &buffer,
                                            const std::function<bool(const char *, int)> &accept,
                                            int &answerOffset) const
{
    bool sawShort = false;
    // True when accept wants no more.
    const auto takeWaiting = [&] {
        SearchReport::Exchange unused;
        SearchReport::Exchange &counts = report ? *report : unused;
        for (int n = 0; n < DrainLimit && socket.hasPendingDatagrams(); ++n) {
            ++counts.received;
            if (!buffer.receive(socket, ReceiveLimit)) {
                ++counts.drops.unreadable;
                continue;
            }
            const int at = buffer.find(tag);
            if (at < 0) {
                ++counts.drops.untagged;
                continue;
            }
            const int length = buffer.size() - at;
            if (length < minimumLength) {
                ++counts.drops.tooShort;
                sawShort = true;
                continue;
            }
            if (accept(buffer.data() + at, length)) {
                answerOffset = at;
                return true;
            }
        }
        return false;
    };

    bool pause = false;
    for (int j = 0; j < polls; ++j) {
        if (context.abortRequested())
            return Aborted;
        if (pause) {
            ExchangeTiming &timing = context.timing();
            if (timing.pauseReceiving(delayMsec, socket, takeWaiting))
                return Confirmed;
            if (j == polls - 1 && timing.pauseReceiving(LastPollExtraMsec, socket, takeWaiting))
                return Confirmed;
        }
        sawShort = false;
        if (takeWaiting())
            return Confirmed;
        // As without draining: a poll that found only a short answer is followed at once.
        pause = !sawShort;
    }
    return NoAnswer;
}
