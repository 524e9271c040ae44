#pragma once
// A fresh data folder for one test: a temporary WINDIR (the value it had before comes back
// when the folder goes), the data folder below it, and the delivered data and the built
// programs copied in the way an installation lays them out.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>

namespace testsupport {

// A delivered data file of the source tree (data/) and a program of the build.
QString deliveredFile(const QString& name);
QString builtProgram(const QString& name);

class DataFolder {
  public:
    // `under`: where the temporary WINDIR is made; the system's temporary folder if empty.
    explicit DataFolder(const QString& under = QString());
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    bool isValid() const { return valid_; }
    QString windir() const { return tmp_.path(); }
    QString data() const;                    // the data folder, ending in '/'
    QString file(const QString& name) const; // a file of the data folder
    // Copies delivered data files (writable by the owner, as an installation leaves them).
    bool installData(std::initializer_list<const char*> names) const;
    // Copies built programs into the data folder, where their callers start them.
    bool installPrograms(std::initializer_list<const char*> names) const;

  private:
    QTemporaryDir tmp_;
    bool hadWindir_ = false;
    QByteArray oldWindir_;
    QString data_;
    bool valid_ = false;
};

// The whole file, empty when it cannot be read.
QByteArray fileBytes(const QString& path);
// Writes the whole file; a failure fails the test.
void putFile(const QString& path, const QByteArray& bytes);

} // namespace testsupport
