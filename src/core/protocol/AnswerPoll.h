#pragma once

#include "SearchReport.h"

#include <functional>

class DatagramBuffer;
class ExchangeContext;
class QUdpSocket;

// The receive step of an exchange: polls the request's socket until a tagged answer
// passes accept, the polls are used up or AbortFlag asks to stop. A datagram without
// the tag does not use up a poll unless untaggedUsesPoll says so (the search); one too
// short after the tag does, and the next poll follows without the pause. The search
// takes many answers: its accept keeps each and returns true only when it wants no more.
struct AnswerPoll
{
    enum Outcome { Confirmed, Aborted, NoAnswer };

    const ExchangeContext &context;
    const char (&tag)[5];
    int minimumLength; // bytes from the tag to the end of the datagram
    int polls;
    int delayMsec;
    bool untaggedUsesPoll = false;
    // Each poll takes every datagram that waits, and the pauses take them as they come
    // (the search, where many units answer at once). The pauses stay as long as without.
    bool drainEachPoll = false;
    // When set (with drainEachPoll), counts what was read and what was dropped unread.
    SearchReport::Exchange *report = nullptr;

    // On Confirmed the answer starts at answerOffset in buffer.
    Outcome run(QUdpSocket &socket, DatagramBuffer &buffer,
                const std::function<bool(const char *answer, int length)> &accept,
                int &answerOffset) const;

private:
    Outcome runDraining(QUdpSocket &socket, DatagramBuffer &buffer,
                        const std::function<bool(const char *answer, int length)> &accept,
                        int &answerOffset) const;
};
