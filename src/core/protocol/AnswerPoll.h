#pragma once

#include <functional>

class DatagramBuffer;
class QUdpSocket;

// The receive step of a command exchange (configuration write, factory reset): polls
// the request's socket until a tagged answer passes accept, the polls are used up or AbortFlag
// asks to stop. A datagram without the tag does not use up a poll; one too short
// after the tag does, and the next poll follows without the pause.
struct AnswerPoll
{
    enum Outcome { Confirmed, Aborted, NoAnswer };

    const char (&tag)[5];
    int minimumLength; // bytes from the tag to the end of the datagram
    int polls;
    int delayMsec;

    // On Confirmed the answer starts at answerOffset in buffer.
    Outcome run(QUdpSocket &socket, DatagramBuffer &buffer,
                const std::function<bool(const char *answer, int length)> &accept,
                int &answerOffset) const;
};
