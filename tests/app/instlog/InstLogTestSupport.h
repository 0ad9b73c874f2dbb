#pragma once
// A unit for the event-log tests: serial "T4100123", section "Unit 1" of the program INI file in
// a fresh program folder with its Hardware folder, the way a unit's configuration keeps them.
#include "AppTestFiles.h"
#include "app/ProgramFile.h"
#include "app/instlog/InstLog.h"
#include "app/instlog/InstLogConfig.h"
#include "app/instlog/InstLogFile.h"
#include "core/data/ByteStream.h"
#include "core/storage/IniFile.h"
#include "support/TempHome.h"

#include <filesystem>
#include <sstream>

class CTestUnit : public NInstLog::IUnitConfig {
public:
    CStr GetSerial() const override { return CStr(u"T4100123"); }
    CFileSpec GetHardwareFolder() const override {
        CFileSpec folder;
        folder.SetFolder(CStr(GetProgramFileSpec().GetFolder(), u"Hardware\\"));
        return folder;
    }
    void ReadUnitString(const CStr& key, CStr& out, const CStr& defaultText) const override {
        CIniFile(GetProgramIniSpec()).GetString(kSection, key, out, 81, defaultText);
        if (out.IsEmpty())
            out = defaultText;
    }
    void WriteUnitString(const CStr& key, const CStr& value) const override {
        CIniFile(GetProgramIniSpec()).WriteString(kSection, key, value);
    }
    CFileSpec GetStateFileSpec() const override {
        CFileSpec spec;
        spec.SetPath(CStr(GetHardwareFolder().GetFolder(), u"T4100123.sst"));
        return spec;
    }
    int GetUnitNumber() const override { return 1; }

    CStr Read(const CStr& key) const {
        CStr value;
        ReadUnitString(key, value, CStr());
        return value;
    }

private:
    inline static const CStr kSection{u"Unit 1"};
};

// A unit's log assembled as the unit system does it: configuration, file data, log.
struct SUnitLog {
    SUnitLog() : unit(std::make_shared<CTestUnit>()), config(std::make_shared<CInstLogConfig>(unit)) {
        config->SetData(CreateInstLogFile(config));
        log = std::make_unique<CInstLog>(config);
    }

    CInstLogFile& File() const { return static_cast<CInstLogFile&>(*config->GetData().lock()); }

    std::shared_ptr<CTestUnit> unit;
    std::shared_ptr<CInstLogConfig> config;
    std::unique_ptr<CInstLog> log;
};

// Raw records as they stand in a log file.
namespace NLogBytes {

inline std::string U16(int value) {
    std::ostringstream os;
    NStream::Write(os, static_cast<std::uint16_t>(value));
    return os.str();
}

inline std::string Time(std::time_t seconds) {
    std::ostringstream os;
    CDateTime(seconds).Write(os);
    return os.str();
}

inline std::string StreamText(const CStr& text) {
    std::ostringstream os;
    text.Write(os);
    return os.str();
}

// Versions 0 and 2: the text in its stream form.
inline std::string Record(int version, const CStr& text, int category, std::time_t seconds) {
    return U16(version) + StreamText(text) + U16(category) + Time(seconds);
}

// Version 1: a counted narrow text.
inline std::string NarrowRecord(const std::string& text, int category, std::time_t seconds) {
    return U16(1) + U16(static_cast<int>(text.size())) + text + U16(category) + Time(seconds);
}

} // namespace NLogBytes

// A fresh program folder with its Hardware folder.
class CInstLogHome {
public:
    CInstLogHome() { std::filesystem::create_directories(m_home.Path() + "/Hardware"); }
    std::string LogPath() const { return m_home.Path() + "/Hardware/T4100123.log"; }
    std::string Path() const { return m_home.Path(); }

private:
    CTempHome m_home;
};
