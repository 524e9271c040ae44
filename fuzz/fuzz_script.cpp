// Random scripts and random radio answers into the command-script engine, with both
// users' buffers at their exact sizes: no crash, no byte outside a buffer, no frame longer
// than the language allows, and every run ends.
#include "image.h"
#include "script.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Each frame sent takes the next answer: a length byte, then that many bytes.
class RandomLine : public script::Line {
  public:
    RandomLine(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    void clearInput() override { in_.clear(); }
    void clearOutput() override {}
    void send(const QByteArray& bytes) override {
        if (bytes.size() > script::kMaxItems)
            __builtin_trap();
        if (++sent_ > 100000)
            __builtin_trap(); // a run that never ends
        if (p_ >= n_)
            return;
        std::size_t len = d_[p_++] % 20;
        for (; len > 0 && p_ < n_; --len)
            in_.append(char(d_[p_++]));
    }
    bool waitFor(int count, int, int) override { return in_.size() >= count; }
    QByteArray readAll() override {
        const QByteArray r = in_;
        in_.clear();
        return r;
    }

  private:
    const std::uint8_t* d_;
    std::size_t n_;
    std::size_t p_ = 0;
    QByteArray in_;
    long sent_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const bool link = data[0] & 1;
    const std::size_t textLen = std::min<std::size_t>(data[1] * 2u, size - 2);
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char*>(data + 2), qsizetype(textLen));
    RandomLine line(data + 2 + textLen, size - 2 - textLen);
    std::vector<std::uint8_t> vars(30), tool(3001), transfer(image::kLinkSize);
    script::Policy p;
    if (link) {
        p.variables = std::span(transfer).subspan(1);
        p.memory = transfer;
        p.skipEmptyParts = true;
    } else {
        p.variables = vars;
        p.memory = tool;
        p.quiet = data[0] & 2;
        p.onFailure = [](const script::Failure&) {};
    }
    script::Engine e(line, p);
    e.run(text);
    if (e.cursor() > int(p.variables.size()))
        __builtin_trap();
    (void)script::check(text, !link);
    return 0;
}
