#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs a program for a test, independently of the code under test.
struct ProcessResult {
    int status = -1;  // exit status, or 128 + signal
    std::string output;
    std::string error;
};

// `environment` entries ("NAME=value") are added to the test's environment.
ProcessResult runProcess(const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder, const std::string& input = {},
                         const std::vector<std::string>& environment = {});
