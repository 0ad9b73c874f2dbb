#pragma once
// What an output written to a folder left there: a file's bytes, and the folder's entries besides
// the expected ones (temporary files a failed or finished write should not leave).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

inline std::string ReadOutputFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::vector<std::string> OutputLeftovers(const std::string& folder,
                                                std::initializer_list<std::string> expected) {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            left.push_back(name);
    }
    return left;
}
