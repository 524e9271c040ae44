// The INI engine against the behaviour the programs rely on from the private-profile
// functions: reads with a buffer, writes that keep the file's lines, case-insensitive
// names, and reads that notice changes made behind the engine's back.

#include "ini.h"
#include "platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <tuple>

namespace {

// Returns the marker "<missing>" when the file cannot be opened, so an absent file never compares
// equal to an empty one.
QByteArray slurp(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The bytes of a literal that may hold NULs.
template <size_t N> QByteArray bytes(const char (&s)[N]) {
    // N - 1 drops the NUL that ends every string literal. The length is passed explicitly, so NUL
    // bytes inside the literal are kept.
    return QByteArray(s, int(N - 1));
}

// Truncates before writing, so the file holds exactly the given bytes.
void spit(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Fixture for the INI tests: a checked temporary folder, the file t.ini in it, and an emptied
// cache so every test parses from disk.
class IniTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString file;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("t.ini");
        ini::clearCache();
    }
};

// One read case. buffer is the room in characters including the terminator, so at most buffer - 1
// characters come back: with 9, "123456789012" becomes "12345678".
struct ReadCase {
    const char* name;
    QByteArray content; // "<none>" = no file
    const char* section;
    const char* key;
    const char* def;
    int buffer;
    QString expected;
};

// gtest prints the case by its name instead of dumping the raw QByteArray.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class IniRead : public IniTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniRead, GivesWhatThePlatformWould) {
    const ReadCase& c = GetParam();
    if (c.content != "<none>")
        spit(file, c.content);
    // Argument order is file, section, key, default, then buffer size.
    EXPECT_EQ(ini::read(file, c.section, c.key, QString::fromUtf8(c.def), c.buffer), c.expected)
        << c.name;
}

// A 200000-character value followed by a further key: the parse must go past the long line to find
// k, and with buffer 4 the long value is cut to "xxx".
const QByteArray kHuge = "[S]\nlong=" + QByteArray(200000, 'x') + "\nk=after\n";

// Cutting comes before trimming: with buffer 5, "ab  cd" is cut to "ab  " and then trimmed to
// "ab". The default is cut too ("defaultvalue" with 4 gives "def"). Buffers count characters, so 3
// gives two Chinese characters, not 2 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"plain", "[Setting]\nCOM=3\n", "Setting", "COM", "1", 9, "3"},
        ReadCase{"names without case", "[SETTING]\ncom=3\n", "setting", "Com", "1", 9, "3"},
        ReadCase{"first key wins", "[S]\nk=1\nK=2\n", "S", "k", "", 9, "1"},
        ReadCase{"first section wins", "[S]\na=1\n[s]\na=2\nb=3\n", "S", "a", "", 9, "1"},
        ReadCase{"value trimmed", "[S]\n  k  =   v w  \n", "S", "k", "", 9, "v w"},
        ReadCase{"cut to buffer - 1", "[S]\nLanguage=123456789012\n", "S", "Language", "2", 9,
                 "12345678"},
        ReadCase{"cut, then trimmed", "[S]\nk=ab  cd\n", "S", "k", "", 5, "ab"},
        ReadCase{"blank value is empty, not default", "[S]\nk=   \n", "S", "k", "d", 9, ""},
        ReadCase{"absent key gives default", "[S]\nk=1\n", "S", "x", "dflt", 9, "dflt"},
        ReadCase{"absent section gives default", "[S]\nk=1\n", "T", "k", "dflt", 9, "dflt"},
        ReadCase{"absent file gives default", "<none>", "S", "k", "dflt", 9, "dflt"},
        ReadCase{"default is cut too", "", "S", "k", "defaultvalue", 4, "def"},
        ReadCase{"buffer of one gives empty", "[S]\nk=v\n", "S", "k", "", 1, ""},
        ReadCase{"CRLF line ends", "[S]\r\nk=v\r\nm=w\r\n", "S", "m", "", 9, "w"},
        ReadCase{"byte order mark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "", 9, "v"},
        ReadCase{"no final newline", "[S]\nk=last", "S", "k", "", 9, "last"},
        ReadCase{"line without '=' skipped", "[S]\njunk line\nk=v\n", "S", "k", "", 9, "v"},
        ReadCase{"line without '=' is no key", "[S]\nk\n", "S", "k", "d", 9, "d"},
        ReadCase{"keys before any section ignored", "k=0\n[S]\nk=1\n", "S", "k", "", 9, "1"},
        ReadCase{"comment line", "[S]\n;k=0\nk=1\n", "S", "k", "", 9, "1"},
        ReadCase{"matching quotes removed", "[S]\nk=\"a b\"\n", "S", "k", "", 9, "a b"},
        ReadCase{"value holding '='", "[S]\nk=a=b\n", "S", "k", "", 9, "a=b"},
        ReadCase{"section name padded", "[ Model ]\n1=x\n", "model", "1", "", 9, "x"},
        ReadCase{"characters, not bytes", "[S]\nk=宋体字体\n", "S", "k", "", 3, "宋体"},
        ReadCase{"binary junk around", bytes("\x00\xff\xfe[\x01\n[S]\n\x80\x81=\x02\nk=v\n"), "S",
                 "k", "", 9, "v"},
        ReadCase{"huge line", kHuge, "S", "k", "", 9, "after"},
        ReadCase{"huge value cut", kHuge, "S", "long", "", 4, "xxx"}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character of the case name becomes '_'.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// One write case, given as the file's bytes before the write and the exact bytes expected after
// it.
struct WriteCase {
    const char* name;
    QByteArray before; // "<none>" = no file
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class IniWrite : public IniTest, public ::testing::WithParamInterface<WriteCase> {};

// Checks the exact bytes left on disk, then that the value reads back. The expected read is the
// value with newlines turned into spaces and trimmed, which is how a write stores it.
TEST_P(IniWrite, KeepsTheFileAndPlacesTheKey) {
    const WriteCase& c = GetParam();
    if (c.before != "<none>")
        spit(file, c.before);
    ASSERT_TRUE(ini::write(file, c.section, c.key, QString::fromUtf8(c.value)));
    EXPECT_EQ(slurp(file), c.after) << c.name;
    // 4096 is large enough that no value in these cases is cut, and "<absent>" would show a key
    // the write failed to place.
    EXPECT_EQ(ini::read(file, c.section, c.key, "<absent>", 4096),
              QString::fromUtf8(c.value).replace(u'\n', u' ').trimmed());
}

// Replacing a key drops a trailing comment on its line (" ; c"). A new key goes right after the
// section's last key, before blank lines and comments that belong to the next section. A new
// section is appended after one blank line, and CRLF and the BOM are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"creates file", "<none>", "S", "k", "v", "[S]\nk=v\n"},
        WriteCase{"replaces in place", "; head\n[S]\na=1\nk=old ; c\nb=2\n", "S", "k", "new",
                  "; head\n[S]\na=1\nk=new\nb=2\n"},
        WriteCase{"appends after the section's last key", "[S]\na=1\n\n; about T\n[T]\nx=1\n", "S",
                  "k", "v", "[S]\na=1\nk=v\n\n; about T\n[T]\nx=1\n"},
        WriteCase{"new section at the end", "[S]\na=1\n", "T", "k", "v", "[S]\na=1\n\n[T]\nk=v\n"},
        WriteCase{"section found without case", "[Config]\nComResult=1\n", "config", "comresult",
                  "0", "[Config]\nComResult=0\n"},
        WriteCase{"CRLF kept", "[S]\r\na=1\r\n", "S", "k", "v", "[S]\r\na=1\r\nk=v\r\n"},
        WriteCase{"BOM kept", "\xEF\xBB\xBF[S]\na=1\n", "S", "a", "2", "\xEF\xBB\xBF[S]\na=2\n"},
        WriteCase{"missing final newline", "[S]\na=1", "S", "k", "v", "[S]\na=1\nk=v\n"},
        WriteCase{"empty section gets its first key", "[S]\n[T]\nx=1\n", "S", "k", "v",
                  "[S]\nk=v\n[T]\nx=1\n"},
        WriteCase{"newline in value flattened", "[S]\n", "S", "k", "a\nb", "[S]\nk=a b\n"},
        WriteCase{"unrelated junk kept", QByteArray("\xff\xfe junk\n[S]\nk=1\n"), "S", "k", "2",
                  QByteArray("\xff\xfe junk\n[S]\nk=2\n")}),
    [](const auto& info) {
        // Same name sanitising as for the read cases.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// Section and key match without case, and only the first k under [S] goes, leaving [T]'s k alone.
// An absent key and an absent file both count as success, and no file is created for the latter.
TEST_F(IniTest, RemoveKeyTakesOnlyItsFirstLine) {
    spit(file, "[S]\na=1\nk=x\nb=2\n[T]\nk=y\n");
    EXPECT_TRUE(ini::removeKey(file, "s", "K"));
    EXPECT_EQ(slurp(file), "[S]\na=1\nb=2\n[T]\nk=y\n");
    EXPECT_TRUE(ini::removeKey(file, "S", "absent"));
    EXPECT_TRUE(ini::removeKey(dir.filePath("none.ini"), "S", "k"));
    EXPECT_FALSE(QFile::exists(dir.filePath("none.ini")));
}

TEST_F(IniTest, KeysAndSectionsInFileOrder) {
    spit(file, "[A]\nz=1\ny=2\nZ=3\n[B]\n");
    // Z repeats z without case, so it is not listed a second time; keys keep the spelling and the
    // order of their first appearance.
    EXPECT_EQ(ini::keys(file, "a"), (QStringList{"z", "y"}));
    EXPECT_EQ(ini::sections(file), (QStringList{"A", "B"}));
}

TEST_F(IniTest, WriteIntoMissingFolderFailsAndCreatesNothing) {
    const QString lost = dir.filePath("nowhere/t.ini");
    // A write into a folder that does not exist fails instead of creating the folder, and a later
    // read falls back to the default.
    EXPECT_FALSE(ini::write(lost, "S", "k", "v"));
    EXPECT_FALSE(QDir(dir.filePath("nowhere")).exists());
    EXPECT_EQ(ini::read(lost, "S", "k", "d", 9), "d");
}

// Only the file and its lock file remain (the lock file stays so that writers always meet
// on the same lock).
TEST_F(IniTest, WritesLeaveNoTemporaryFiles) {
    // Fifty writes give fifty chances to leave a temporary file. The listing includes hidden files
    // so dot-named temporaries would show up, and only the lock file may remain besides t.ini.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(ini::write(file, "S", QString::number(i), "v"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".t.ini.lock", "t.ini"}));
}

// Another program writes the file between two reads of ours; the second read must see
// the change even when size, second and perhaps inode stay the same.
TEST_F(IniTest, ChangeBehindOurBackIsSeenAtTheNextRead) {
    spit(file, "[S]\nk=1\n");
    EXPECT_EQ(ini::read(file, "S", "k", "", 9), "1");
    // Size, inode and probably the timestamp stay the same, so the engine cannot detect the change
    // from metadata alone.
    spit(file, "[S]\nk=2\n"); // same size, same inode, within one clock tick
    EXPECT_EQ(ini::read(file, "S", "k", "", 9), "2");
    // After a removal the cached value must not survive: the read gives the default, and a
    // recreated file is read again.
    QFile::remove(file);
    EXPECT_EQ(ini::read(file, "S", "k", "gone", 9), "gone");
    spit(file, "[S]\nk=3\n");
    EXPECT_EQ(ini::read(file, "S", "k", "", 9), "3");
}

// The watched file of a link: every replacement by another program is seen at the next
// read (also one of the same size within one clock tick), a write never loses what
// another program wrote meanwhile, and a write of what the file holds leaves it alone.
// The same for a file of the user's and a hand-over file (replaced another way).
class WatchedFile : public IniTest, public ::testing::WithParamInterface<const char*> {};

// Runs once for an ordinary user file and once for platform::kComConfigFile, the hand-over file.
TEST_P(WatchedFile, SeesEveryReplacementAndKeepsOtherWriters) {
    const QString name = QString::fromLatin1(GetParam());
    file = dir.filePath(name);
    // The identity takes inode, modification time in nanoseconds and size, so even a rewrite of
    // identical bytes, or a replacement by a new file, would show as a change.
    auto identity = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(file).constData(), &st);
        return std::make_tuple(st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_size);
    };
    ASSERT_TRUE(ini::write(file, "S", "k", "1"));
    ini::Watched w(file);
    EXPECT_EQ(w.read("S", "k", "", 9), "1");
    // This plays another program writing through the plain functions; the value keeps the same
    // size.
    ASSERT_TRUE(ini::write(file, "S", "k", "2")); // same size, within one tick
    EXPECT_EQ(w.read("s", "K", "", 9), "2");

    // Each round the watched object writes p, and then another writer adds c<i> behind its back.
    // Every c<i> surviving afterwards shows that each w.write starts from the current file instead
    // of overwriting it with an older copy.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(w.write("S", "p", QString::number(i)).ok());
        ASSERT_TRUE(ini::write(file, "S", QStringLiteral("c%1").arg(i), "yes"));
        EXPECT_EQ(w.read("S", QStringLiteral("c%1").arg(i), "no", 9), "yes");
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ini::read(file, "S", QStringLiteral("c%1").arg(i), "lost", 9), "yes");
    EXPECT_EQ(ini::read(file, "S", "p", "", 9), "19");

    const auto before = identity();
    // p already holds 19, so the write must leave the file untouched, while writing 20 must change
    // it.
    ASSERT_TRUE(w.write("S", "p", "19").ok());
    EXPECT_EQ(identity(), before) << "nothing changed, nothing written";
    ASSERT_TRUE(w.write("S", "p", "20").ok());
    EXPECT_NE(identity(), before);

    // Once the file is removed and recreated by another writer, w reads the new content, and its
    // write of q lands after k=3 in exactly those bytes.
    QFile::remove(file);
    EXPECT_EQ(w.read("S", "k", "gone", 9), "gone");
    ASSERT_TRUE(ini::write(file, "S", "k", "3"));
    EXPECT_EQ(w.read("S", "k", "", 9), "3");
    ASSERT_TRUE(w.write("S", "q", "1").ok());
    EXPECT_EQ(slurp(file), "[S]\nk=3\nq=1\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"." + name + ".lock", name}))
        << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(UserAndHandOverFiles, WatchedFile,
                         ::testing::Values("t.ini", platform::kComConfigFile));

// The same writes and removal go once through a Batch and once through single calls, and the two
// files must end byte for byte equal.
TEST_F(IniTest, BatchEqualsSingleWritesAndReplacesOnce) {
    const QString single = dir.filePath("single.ini");
    spit(file, "[S]\na=1\n");
    spit(single, "[S]\na=1\n");
    {
        ini::Batch b(file);
        for (int i = 0; i < 20; ++i) {
            b.write("S", QString::number(i), QString::number(i * i));
            b.write("T", QString::number(i), "t");
        }
        // "s" and "A" find the existing [S] and a without case, so a=1 becomes a=9 instead of a
        // new key being added.
        b.write("s", "A", "9");
        b.removeKey("T", "3");
        // Nothing reaches the file before the commit.
        EXPECT_EQ(slurp(file), "[S]\na=1\n");
        EXPECT_TRUE(b.commit());
    }
    for (int i = 0; i < 20; ++i) {
        ini::write(single, "S", QString::number(i), QString::number(i * i));
        ini::write(single, "T", QString::number(i), "t");
    }
    ini::write(single, "s", "A", "9");
    ini::removeKey(single, "T", "3");
    EXPECT_EQ(slurp(file), slurp(single));
}

// Broken UTF-8 at a line's end, stray carriage returns and NUL bytes: after a rewrite of
// the file, a fresh parse still finds the section and the key that were written.
TEST_F(IniTest, SectionsWithOddBytesSurviveARewrite) {
    // Each input is a file with malformed bytes around a section header; the rewrite must keep the
    // section count intact.
    const QByteArray inputs[] = {
        bytes("[A\xDB\r\r"), // broken sequence, CRs, no final newline
        bytes(" \0\n[\0\0\xF6\0\xDB\r\r"),
        bytes("[B]\n\r[A=[\n"),                 // a CR before what looks like a header
        bytes("\xEF\xBB\xBF\xEF\xBB\xBF[C]\n"), // a second byte order mark
    };
    for (const QByteArray& in : inputs) {
        spit(file, in);
        ini::clearCache();
        const QStringList before = ini::sections(file);
        // Writes into the last section that the parse found, or into a new "S" when none was
        // found. In that case the count afterwards must be exactly 1.
        const QString section = before.isEmpty() ? QStringLiteral("S") : before.last();
        ASSERT_TRUE(ini::write(file, section, "k", "v"));
        // The cache is emptied so the check parses the rewritten bytes instead of reusing the
        // engine's own in-memory state.
        ini::clearCache();
        EXPECT_EQ(ini::read(file, section, "k", "<lost>", 99), "v") << in.toHex().toStdString();
        EXPECT_EQ(ini::sections(file).size(), before.isEmpty() ? 1 : before.size())
            << in.toHex().toStdString();
    }
}

// Leading spaces and a sign are accepted, and digits stop at the first non-digit. Text without
// digits gives 0, and values out of range saturate to the 32-bit limits: "99999999999" gives
// 2147483647 and its negative gives -2147483648.
TEST(IniNumbers, ConvertLikeTheProgramsDo) {
    const struct {
        const char* text;
        long value;
    } cases[] = {{"12", 12},
                 {"  -1 ", -1},
                 {"+7", 7},
                 {"007", 7},
                 {"12abc", 12},
                 {"abc", 0},
                 {"", 0},
                 {"-", 0},
                 {"2147483647", 2147483647L},
                 {"99999999999", 2147483647L},
                 {"-99999999999", -2147483647L - 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ini::toLong(c.text), c.value) << c.text;
}

} // namespace
