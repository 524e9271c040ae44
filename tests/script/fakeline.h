#pragma once
// A scripted port for the command-script engine: every frame sent takes the next reply
// of a list and puts it into the receive buffer at once (a radio quicker than any real
// one, so a receive buffer cleared after sending loses the answer). Waiting never
// sleeps: the bytes are there or they never come.

#include "script.h"

#include <QByteArray>
#include <QList>

#include <deque>

class FakeLine : public script::Line {
  public:
    std::deque<QByteArray> replies; // one per frame sent; an empty one is silence
    QList<QByteArray> sent;
    QByteArray input;
    int waits = 0;

    void clearInput() override { input.clear(); }
    void clearOutput() override {}
    void send(const QByteArray& bytes) override {
        sent.push_back(bytes);
        if (!replies.empty()) {
            input += replies.front();
            replies.pop_front();
        }
    }
    bool waitFor(int count, int polls, int) override {
        ++waits;
        lastPolls = polls;
        return input.size() >= count;
    }
    QByteArray readAll() override {
        const QByteArray r = input;
        input.clear();
        return r;
    }
    int lastPolls = 0;
};
