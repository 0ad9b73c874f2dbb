#include "core/storage/FileSpec.h"

#include "core/runtime/UserMessage.h"
#include "platform/runtime/TextCodec.h"
#include "support/LogRecorder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Utf8(const CStr& text) {
    return NPlatform::Utf16ToUtf8(text.Value());
}

CStr FromUtf8(const std::string& text) {
    return CStr(NPlatform::Utf8ToUtf16(text));
}

void SetWriteTime(const std::string& path, std::int64_t seconds) {
    const std::chrono::sys_seconds time{std::chrono::seconds(seconds)};
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(time));
}

void Touch(const std::string& path, std::int64_t seconds = 0) {
    std::ofstream(path, std::ios::binary) << "x";
    if (seconds != 0)
        SetWriteTime(path, seconds);
}

using NTestLog::CLogRecorder;

struct SParts {
    const char16_t* text;
    const char16_t* drive;
    const char16_t* directory;
    const char16_t* name;
    const char16_t* extension;
    const char16_t* folder;
    const char16_t* fileName;
    const char16_t* path;
    bool unc;
};

} // namespace

TEST(FileSpecParse, TakesPathsApart) {
    const SParts cases[] = {
        {u"C:\\Data\\Sample.SMP", u"C:", u"\\Data\\", u"Sample", u".SMP", u"C:\\Data\\", u"Sample.SMP",
         u"C:\\Data\\Sample.SMP", false},
        {u"c:/data/sample.smp", u"c:", u"\\data\\", u"sample", u".smp", u"c:\\data\\", u"sample.smp",
         u"c:\\data\\sample.smp", false},
        {u"\\\\server\\share\\x.smp", u"\\\\server", u"\\share\\", u"x", u".smp", u"\\\\server\\share\\",
         u"x.smp", u"\\\\server\\share\\x.smp", true},
        {u"..\\data\\x.smp", u"", u"\\..\\data\\", u"x", u".smp", u"\\..\\data\\", u"x.smp",
         u"\\..\\data\\x.smp", false},
        {u"C:\\", u"C:", u"\\", u"", u"", u"C:\\", u"", u"C:\\", false},
        {u"file.txt", u"", u"", u"file", u".txt", u"", u"file.txt", u"file.txt", false},
        {u"C:\\x\\a.", u"C:", u"\\x\\", u"a", u"", u"C:\\x\\", u"a", u"C:\\x\\a", false},
        {u"C:\\x\\README", u"C:", u"\\x\\", u"README", u"", u"C:\\x\\", u"README", u"C:\\x\\README", false},
        {u"  C:\\x\\archive.tar.gz ", u"C:", u"\\x\\", u"archive.tar", u".gz", u"C:\\x\\", u"archive.tar.gz",
         u"C:\\x\\archive.tar.gz", false},
        {u"/home/lab/data/run.smp", u"", u"\\home\\lab\\data\\", u"run", u".smp", u"\\home\\lab\\data\\",
         u"run.smp", u"\\home\\lab\\data\\run.smp", false},
        {u"sub/", u"", u"\\sub\\", u"", u"", u"\\sub\\", u"", u"\\sub\\", false},
        {u"C:\\Data\\*.SMP", u"C:", u"\\Data\\", u"*", u".SMP", u"C:\\Data\\", u"*.SMP", u"C:\\Data\\*.SMP",
         false},
        {u"", u"", u"", u"", u"", u"", u"", u"", false},
    };
    for (const SParts& c : cases) {
        const CFileSpec spec(c.text);
        SCOPED_TRACE(Utf8(CStr(c.text)));
        EXPECT_EQ(spec.GetDrive().Value(), c.drive);
        EXPECT_EQ(spec.GetDirectory().Value(), c.directory);
        EXPECT_EQ(spec.GetName().Value(), c.name);
        EXPECT_EQ(spec.GetExtension().Value(), c.extension);
        EXPECT_EQ(spec.GetFolder().Value(), c.folder);
        EXPECT_EQ(spec.GetFileName().Value(), c.fileName);
        EXPECT_EQ(spec.GetPath().Value(), c.path);
        EXPECT_EQ(spec.IsUNC(), c.unc);
    }
}

TEST(FileSpecParse, NullTextAndCopiesGoThroughSetPath) {
    const WCHAR* none = nullptr;
    EXPECT_TRUE(CFileSpec(none).GetPath().IsEmpty());
    CFileSpec copy(CFileSpec(u"c:/a/b.txt"));
    EXPECT_EQ(copy.GetPath().Value(), u"c:\\a\\b.txt");
    copy = CStr(u"\\\\srv\\x\\y.z");
    EXPECT_TRUE(copy.IsUNC());
    copy.Clear();
    EXPECT_TRUE(copy.GetPath().IsEmpty());
    EXPECT_FALSE(copy.IsUNC());
    EXPECT_TRUE(copy.IsNull());
}

TEST(FileSpecParse, TakingApartAndPuttingTogetherRoundTrips) {
    // A stored path, once taken apart, must not change from one load and save to the next.
    for (const char16_t* path : {u"x..", u"x.", u"x...smp", u"/data/x..", u"/data/a.b.", u"/data/.smp",
                                 u"/data/x.smp", u"/data/..", u"/data/x"}) {
        const CFileSpec once(path);
        const CFileSpec twice(once.GetPath());
        EXPECT_EQ(twice.GetPath().Value(), once.GetPath().Value()) << NPlatform::Utf16ToUtf8(path);
        EXPECT_EQ(twice.GetFileName().Value(), once.GetFileName().Value()) << NPlatform::Utf16ToUtf8(path);
    }
    EXPECT_EQ(CFileSpec(u"/data/x..").GetPath().Value(), u"\\data\\x");
    EXPECT_EQ(CFileSpec(u"x...").GetPath().Value(), u"x");
    EXPECT_EQ(CFileSpec(u"x.smp.").GetPath().Value(), u"x.smp");
}

TEST(FileSpecCompare, IdentityIgnoresSeparatorsButNotCase) {
    const CFileSpec spec(u"C:\\Data\\Sample.SMP");
    EXPECT_TRUE(spec == CFileSpec(u"C:/Data/Sample.SMP"));
    EXPECT_TRUE(spec != CFileSpec(u"c:/data/sample.smp"));
    EXPECT_TRUE(CFileSpec(u"/a/B.smp") < CFileSpec(u"/a/c.smp"));
    EXPECT_FALSE(CFileSpec(u"/a/c.smp") < CFileSpec(u"/a/c.smp"));
}

TEST(FileSpecCompare, ExtensionsCompareWithoutCase) {
    const CFileSpec spec(u"/data/Sample.SMP");
    EXPECT_TRUE(spec.HasExtensionOf(CStr(u"*.smp")));
    EXPECT_FALSE(spec.HasExtensionOf(CStr(u"*.MTH")));
    EXPECT_TRUE(spec.HasSameExtension(CFileSpec(u"x.Smp")));
    EXPECT_EQ(spec.GetExtensionNoDot().Value(), u"SMP");
    EXPECT_TRUE(CFileSpec(u"/data/README").GetExtensionNoDot().IsEmpty());
}

TEST(FileSpecCompare, MatchesPattern) {
    struct {
        const char16_t* file;
        const char16_t* pattern;
        bool matches;
    } const cases[] = {
        {u"DATA.SMP", u"*.smp", true},    {u"DATA.SMP", u"DA*.SMP", true},
        {u"DATA.MTH", u"*.SMP", false},   {u"D.SMP", u"DATA*.SMP", true},
        {u"data.smp", u"DATA.SMP", true}, {u"DATB.SMP", u"DATA.SMP", false},
        {u"DATA.SMP", u"**.smp", true},   {u"DATA.SMP", u"*.*", true},
        {u"XATA.SMP", u"DA*.SMP", false}, {u"/dir/DATA.SMP", u"*.SMP", true},
        {u"DATA.SMPX", u"*.SMP", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CFileSpec(c.file).MatchesPattern(CFileSpec(c.pattern)), c.matches)
            << Utf8(CStr(c.file)) << " ~ " << Utf8(CStr(c.pattern));
    }
}

TEST(FileSpecSetters, ReplaceTheirPartsOnly) {
    CFileSpec spec(u"D:\\old\\keep.txt");
    spec.SetFolder(CStr(u"C:\\Data\\*.SMP"));
    EXPECT_EQ(spec.GetFolder().Value(), u"C:\\Data\\");
    EXPECT_EQ(spec.GetPath().Value(), u"C:\\Data\\keep.txt");

    CFileSpec a(u"a.txt");
    a.SetExtension(CStr());
    EXPECT_EQ(a.GetPath().Value(), u"a");
    for (const char16_t* extension : {u"smp", u".smp", u"*.smp"}) {
        a.SetExtension(CStr(extension));
        EXPECT_EQ(a.GetPath().Value(), u"a.smp");
    }

    CFileSpec x(u"C:\\x\\a.txt");
    x.SetFileName(CStr(u"report"));
    EXPECT_EQ(x.GetPath().Value(), u"C:\\x\\report");
    x.SetFileName(CStr(u"b.dat"));
    EXPECT_EQ(x.GetPath().Value(), u"C:\\x\\b.dat");
    x.SetName(CStr(u"new.ext"));
    EXPECT_EQ(x.GetPath().Value(), u"C:\\x\\new.dat");
    EXPECT_EQ(x.SetFileNameFromPath(CStr(u"D:/y\\z.q")).Value(), u"z.q");
    EXPECT_EQ(x.GetPath().Value(), u"C:\\x\\z.q");
    EXPECT_EQ(x.SetNameFromPath(CStr(u"D:\\y\\n.q")).Value(), u"n.q");
    EXPECT_EQ(x.GetPath().Value(), u"C:\\x\\n.q.q");
}

TEST(FileSpecSetters, NormalisingASetterArgumentClearsTheUncFlag) {
    CFileSpec spec(u"\\\\server\\share\\x.smp");
    ASSERT_TRUE(spec.IsUNC());
    spec.SetFolder(CStr(u"C:\\local"));
    EXPECT_FALSE(spec.IsUNC());
    EXPECT_EQ(spec.GetPath().Value(), u"C:\\local\\x.smp");
}

TEST(FileSpecResolve, AgainstABaseFolder) {
    struct {
        const char16_t* spec;
        const char16_t* base;
        const char16_t* expected;
    } const cases[] = {
        {u"", u"C:\\a\\b\\", u"C:\\a\\b\\"},
        {u"", u"C:\\a\\b\\c.smp", u"C:\\a\\b\\c.smp"},
        {u"\\..\\x\\f.txt", u"C:\\a\\b\\", u"C:\\a\\x\\f.txt"},
        {u"..\\..\\f.txt", u"C:\\a\\b\\", u"C:\\f.txt"},
        {u"f.txt", u"C:\\a\\", u"C:\\a\\f.txt"},
        {u"sub\\f.txt", u"C:\\a\\", u"C:\\a\\sub\\f.txt"},
        {u".\\f.txt", u"C:\\a\\", u"C:\\a\\f.txt"},
        {u"..\\data\\x.smp", u"/home/lab/proj/", u"\\home\\lab\\data\\x.smp"},
        // Levels above the base's root stay in the path.
        {u"..\\..\\..\\..\\x.smp", u"/a/", u"\\..\\..\\x.smp"},
    };
    for (const auto& c : cases) {
        CFileSpec spec(c.spec);
        spec.ResolveAgainst(CFileSpec(c.base));
        EXPECT_EQ(spec.GetPath().Value(), c.expected)
            << Utf8(CStr(c.spec)) << " against " << Utf8(CStr(c.base));
    }
}

TEST(FileSpecQueries, WildcardsAndQualification) {
    struct {
        const char16_t* path;
        bool wildcards;
        bool qualified;
    } const cases[] = {
        {u"/data/x.smp", false, true},   {u"/data/*.smp", true, false}, {u"/data/x?.smp", true, false},
        {u"/data/README", false, false}, {u"x.smp", false, false},      {u"C:\\data\\x.smp", false, true},
    };
    for (const auto& c : cases) {
        const CFileSpec spec(c.path);
        EXPECT_EQ(spec.HasWildcards(), c.wildcards) << Utf8(CStr(c.path));
        EXPECT_EQ(spec.IsFullyQualified(), c.qualified) << Utf8(CStr(c.path));
    }
}

TEST(FileSpecQueries, DriveExists) {
    EXPECT_TRUE(CFileSpec(u"\\\\server\\share\\x.smp").DriveExists());
    EXPECT_TRUE(CFileSpec(u"/data/x.smp").DriveExists());
    EXPECT_FALSE(CFileSpec(u"C:\\data\\x.smp").DriveExists());
    EXPECT_FALSE(CFileSpec(u"x.smp").DriveExists());
}

TEST(FileSpecQueries, CompactPathKeepsTheFileNameAndShowsThisSystemsSeparators) {
    const CFileSpec spec(u"/very/long/folder/name/below/the/root/sample.smp");
    EXPECT_EQ(Utf8(spec.GetCompactPath(200)), "/very/long/folder/name/below/the/root/sample.smp")
        << "shown with this system's separators";
    EXPECT_EQ(spec.GetDisplayPath(), spec.GetCompactPath(200));
    const CStr compact = spec.GetCompactPath(24);
    EXPECT_LE(compact.GetLength(), 24);
    EXPECT_EQ(Utf8(compact), "/very.../root/sample.smp") << "the folder nearest the file stays";
    // Without room for the nearest folder and a start of the path, the name stays alone.
    EXPECT_EQ(Utf8(spec.GetCompactPath(19)), "/very.../sample.smp");
    EXPECT_EQ(Utf8(spec.GetCompactPath(14)), ".../sample.smp");
    EXPECT_EQ(Utf8(spec.GetCompactPath(8)), "sampl...");
    EXPECT_EQ(Utf8(spec.GetCompactPath(2)), "..");
    EXPECT_TRUE(spec.GetCompactPath(0).IsEmpty());
}

class FileSpecFiles : public testing::Test {
protected:
    std::string Local(const std::string& name) const { return m_home.Path() + "/" + name; }
    CFileSpec Spec(const std::string& name) const { return CFileSpec(FromUtf8(Local(name))); }

    CTempHome m_home;
};

TEST_F(FileSpecFiles, FileAndFolderExistence) {
    Touch(Local("a.smp"));
    Touch(Local("README"));
    EXPECT_TRUE(Spec("a.smp").FileExists());
    EXPECT_FALSE(Spec("README").FileExists());
    EXPECT_FALSE(Spec("b.smp").FileExists());
    EXPECT_FALSE(Spec("*.smp").FileExists());
    EXPECT_TRUE(Spec("b.smp").FolderExists());
    EXPECT_FALSE(Spec("none/b.smp").FolderExists());
    EXPECT_EQ(Spec("a.smp").GetLocalPath(), Local("a.smp"));
    // A drive letter names nothing on this system.
    EXPECT_FALSE(CFileSpec(CStr(CStr(u"C:"), FromUtf8(Local("a.smp")))).FileExists());
}

TEST_F(FileSpecFiles, BackslashPathsReachTheFile) {
    Touch(Local("a.smp"));
    std::string windowsForm = Local("a.smp");
    std::replace(windowsForm.begin(), windowsForm.end(), '/', '\\');
    EXPECT_TRUE(CFileSpec(FromUtf8(windowsForm)).FileExists());
}

TEST_F(FileSpecFiles, IsWritable) {
    Touch(Local("rw.smp"));
    Touch(Local("ro.smp"));
    std::filesystem::permissions(Local("ro.smp"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_TRUE(Spec("new.smp").IsWritable(true));
    EXPECT_TRUE(Spec("rw.smp").IsWritable(false));
    EXPECT_TRUE(Spec("rw.smp").IsWritable(true));
    EXPECT_FALSE(Spec("ro.smp").IsWritable(false));
    EXPECT_FALSE(Spec("none/new.smp").IsWritable(false));
}

TEST_F(FileSpecFiles, LastWriteTimes) {
    Touch(Local("old.smp"), 1'000'000'000);
    Touch(Local("new.smp"), 1'200'000'000);
    // Without an extension it never counts as a file, so its newer time is not taken.
    Touch(Local("NOTES"), 1'500'000'000);
    EXPECT_EQ(Spec("old.smp").GetLastWriteTime(), 1'000'000'000);
    EXPECT_EQ(Spec("missing.smp").GetLastWriteTime(), 1'200'000'000);
    EXPECT_EQ(Spec("none/missing.smp").GetLastWriteTime(), 0);
    EXPECT_EQ(Spec("none/missing.smp").GetFolderWriteTime(), 0);
    SetWriteTime(m_home.Path(), 1'300'000'000);
    EXPECT_EQ(Spec("x.smp").GetFolderWriteTime(), 1'300'000'000);
}

TEST_F(FileSpecFiles, RemoveDeletesOnlyExistingFiles) {
    Touch(Local("a.smp"));
    CFileSpec spec = Spec("a.smp");
    EXPECT_TRUE(spec.Remove());
    EXPECT_FALSE(std::filesystem::exists(Local("a.smp")));
    EXPECT_FALSE(spec.Remove());
}

TEST_F(FileSpecFiles, MakeTempFile) {
    CFileSpec spec;
    ASSERT_TRUE(spec.MakeTempFile(FromUtf8(m_home.Path()), CStr()));
    EXPECT_TRUE(spec.FileExists());
    EXPECT_EQ(spec.GetName().Left(3).Value(), u"qvn");
    EXPECT_TRUE(spec.GetFolder() == CFileSpec(FromUtf8(m_home.Path() + "/")).GetFolder());

    CFileSpec other;
    ASSERT_TRUE(other.MakeTempFile(FromUtf8(m_home.Path()), CStr(u"abcdef")));
    EXPECT_EQ(other.GetName().Left(3).Value(), u"abc");
    EXPECT_TRUE(other != spec);

    CFileSpec system;
    ASSERT_TRUE(system.MakeTempFile(CStr(), CStr(u"hg")));
    EXPECT_TRUE(system.FileExists());
    EXPECT_TRUE(system.Remove());

    CFileSpec unchanged(u"/keep/me.smp");
    EXPECT_FALSE(unchanged.MakeTempFile(FromUtf8(Local("none")), CStr()));
    EXPECT_EQ(unchanged.GetPath().Value(), u"\\keep\\me.smp");
}

TEST_F(FileSpecFiles, FileSystemErrorGoesToTheLogOnly) {
    if (CStr(2719u).IsEmpty())
        GTEST_SKIP() << "string 2719 is not in the resource module yet";
    CLogRecorder log;
    // A name longer than the file system allows is an error, not a missing file.
    const CFileSpec spec(FromUtf8(Local(std::string(300, 'n') + ".smp")));
    EXPECT_FALSE(spec.FileExists());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(std::string(300, 'n')), std::string::npos);
}

namespace {

std::string Written(CFileSpec& spec) {
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(spec.Write(os), 0);
    return os.str();
}

std::string Legacy80(const std::string& text) {
    std::string bytes = text;
    bytes.resize(80, '\0');
    return bytes;
}

} // namespace

TEST(FileSpecStream, WritesMarkerVersionAndPath) {
    CFileSpec spec(u"C:\\a.b");
    const std::string bytes = Written(spec);
    const std::string expected("\xE0\x01\x00"
                               "\xE0\x01\x00\x0E\x00\x00\x00"
                               "C\0:\0\\\0a\0.\0b\0\0\0",
                               3 + 7 + 14);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(spec.GetSize(), bytes.size());

    CFileSpec empty;
    EXPECT_EQ(Written(empty).size(), empty.GetSize());
    EXPECT_EQ(empty.GetSize(), 10u);
}

TEST(FileSpecStream, RoundTripsAndReparses) {
    CFileSpec spec(u"\\\\server\\share\\x.smp");
    std::istringstream is(Written(spec) + "tail", std::ios::binary);
    CFileSpec back(u"/junk/y.z");
    EXPECT_NE(back.Read(is), 0);
    EXPECT_EQ(back.GetPath().Value(), u"\\\\server\\share\\x.smp");
    EXPECT_TRUE(back.IsUNC());
    EXPECT_EQ(back.GetDrive().Value(), u"\\\\server");
    std::string tail(4, '\0');
    is.read(tail.data(), 4);
    EXPECT_EQ(tail, "tail");
}

TEST(FileSpecStream, ReadsTheLegacyEightyBytes) {
    std::istringstream is(Legacy80("C:\\DATA\\OLD\xC9.SMP") + "next", std::ios::binary);
    CFileSpec spec;
    EXPECT_NE(spec.Read(is), 0);
    EXPECT_EQ(spec.GetPath().Value(), u"C:\\DATA\\OLD\u00C9.SMP");
    EXPECT_EQ(spec.GetName().Value(), u"OLD\u00C9");
    std::string next(4, '\0');
    is.read(next.data(), 4);
    EXPECT_EQ(next, "next");
}

TEST(FileSpecStream, LegacyTextStartingWithTheMarkerIsReadAsCurrentForm) {
    // 0xE0 is a Windows-1252 letter; the first byte alone decides, so this is not read as a path.
    std::istringstream is(Legacy80("\xE0\\DATA\\X.SMP"), std::ios::binary);
    CFileSpec spec(u"/before/x.smp");
    spec.Read(is);
    EXPECT_NE(spec.GetPath().Value(), u"\u00E0\\DATA\\X.SMP");
}

TEST(FileSpecStream, ShortStreamsFailAndClear) {
    CFileSpec source(u"/data/sample.smp");
    const std::string whole = Written(source);
    for (const std::size_t length : {std::size_t{0}, std::size_t{2}, std::size_t{9}, whole.size() - 1}) {
        std::istringstream is(whole.substr(0, length), std::ios::binary);
        CFileSpec spec(u"/junk/y.z");
        EXPECT_EQ(spec.Read(is), 0) << length;
        EXPECT_TRUE(spec.GetPath().IsEmpty()) << length;
    }
    std::istringstream legacy(std::string("C:\\short", 8), std::ios::binary);
    CFileSpec spec;
    EXPECT_EQ(spec.Read(legacy), 0);
}
