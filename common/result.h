#pragma once
// The outcome of a step that a later step depends on (a file written, a program started,
// a port opened). Success carries nothing; a failure carries what happened, naming the
// file, device or program, and what the user can do about it, in the manner of the
// serial port's open failure ("… belongs to group dialout" / "Add your user to …").
//
// Callers check it; whoever talks to the user shows what() and fix() (the main program
// as the second and third line under its own first line, the helpers in their notice).

#include <QString>

#include <utility>

namespace radio {

class [[nodiscard]] Result {
  public:
    Result() = default; // success

    static Result failure(QString what, QString fix = QString()) {
        Result r;
        r.failed_ = true;
        r.what_ = std::move(what);
        r.fix_ = std::move(fix);
        return r;
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return !failed_; }

    const QString& what() const { return what_; }
    const QString& fix() const { return fix_; }

    // What happened and, on its own line, what to do (empty on success).
    QString text() const {
        if (!failed_)
            return QString();
        return fix_.isEmpty() ? what_ : what_ + QLatin1Char('\n') + fix_;
    }

  private:
    bool failed_ = false;
    QString what_;
    QString fix_;
};

} // namespace radio
