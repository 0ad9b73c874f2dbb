#pragma once
// Reads a resource script with everything it includes and runs the preprocessor over it: the result
// is the script's tokens, with names from #define already replaced by what they stand for.
#include "SourceReader.h"
#include "Token.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace NRc {

class CRcLexer {
public:
    explicit CRcLexer(std::vector<std::filesystem::path> includeDirs);

    // The last token is always an end token placed on the last line of the script.
    std::vector<SToken> Tokenize(const std::filesystem::path& script);

private:
    struct SMacro {
        std::vector<SToken> body;
        SSourcePos pos;
    };
    // One #if group of the file being read.
    struct SCondition {
        bool parentActive = true;
        bool active = true;
        bool taken = false;
        bool sawElse = false;
        SSourcePos pos;
    };
    struct SFileState {
        std::filesystem::path path;
        std::vector<SCondition> conditions;
        int depth = 0;
    };

    void ReadFile(std::string text, const std::filesystem::path& path, const std::string& displayPath,
                  int depth);
    void Directive(CSourceReader& reader, SFileState& state);
    bool Active(const SFileState& state) const;
    void Conditional(const std::string& name, CSourceReader& reader, SFileState& state);
    void Define(CSourceReader& reader);
    void Undefine(CSourceReader& reader);
    void Include(CSourceReader& reader, const SFileState& state);
    bool EvaluateCondition(CSourceReader& reader);
    std::vector<SToken> LineTokens(CSourceReader& reader);
    std::filesystem::path FindInclude(const std::string& name, bool quoted,
                                      const std::filesystem::path& from) const;
    void Emit(const SToken& token, std::vector<SToken>& out, std::vector<std::string>& expanding,
              const SSourcePos* usePos) const;

    std::vector<std::filesystem::path> m_includeDirs;
    std::map<std::string, SMacro> m_macros;
    std::vector<SToken> m_tokens;
    SSourcePos m_lastPos;
};

} // namespace NRc
