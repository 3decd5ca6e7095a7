/*
 * Writes shell scripts into a fresh folder for git to run. The credential helper answers each
 * "get" with the contents of the answer file and stores the request as requests/<n>. For any other
 * action it reads its input and exits. requests() reads those files back in order 0, 1, 2… up to
 * the first gap. CancelledPrompt points GIT_ASKPASS at a script that appends each prompt as a line
 * and exits 1, so every prompt fails.
 */
#include "support/TestCredentialHelper.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/TestEnvironment.h"

namespace {

// Writes in binary mode and throws if the stream is in a failed state after writing.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file) throw std::runtime_error("Couldn’t write " + path.string());
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

TestCredentialHelper::TestCredentialHelper(const std::string& answer)
    : folder_(TestEnvironment::makeFolder("credential-helper").string()) {
    const std::filesystem::path folder(folder_);
    std::filesystem::create_directory(folder / "requests");
    writeFile(folder / "answer", answer);
    // n counts the stored requests, so the first is saved as 0, the next as 1, and so on. The
    // folder path is placed inside single quotes in the script.
    writeFile(folder / "helper",
              "#!/bin/sh\n"
              "if [ \"$1\" != get ]; then cat >/dev/null; exit 0; fi\n"
              "dir='" + folder_ + "'\n"
              "n=$(ls \"$dir/requests\" | wc -l)\n"
              "cat > \"$dir/requests/$n\"\n"
              "cat \"$dir/answer\"\n");
    // owner_all gives the owner execute permission, so git can run the script.
    std::filesystem::permissions(folder / "helper", std::filesystem::perms::owner_all);
}

std::string TestCredentialHelper::command() const { return folder_ + "/helper"; }

std::vector<std::string> TestCredentialHelper::requests() const {
    std::vector<std::string> requests;
    for (std::size_t i = 0;; ++i) {
        const auto path = std::filesystem::path(folder_) / "requests" / std::to_string(i);
        // Stops at the first missing number.
        if (!std::filesystem::exists(path)) return requests;
        requests.push_back(readFile(path));
    }
}

CancelledPrompt::CancelledPrompt()
    : folder_(TestEnvironment::makeFolder("cancelled-prompt").string()),
      askPass_("GIT_ASKPASS", (folder_ + "/askpass").c_str()) {
    // Each prompt on a line of its own ("Username for 'https://…': ").
    writeFile(std::filesystem::path(folder_) / "askpass",
              "#!/bin/sh\n"
              "printf '%s\\n' \"$1\" >> '" + folder_ + "/prompts'\n"
              "exit 1\n");
    std::filesystem::permissions(std::filesystem::path(folder_) / "askpass",
                                 std::filesystem::perms::owner_all);
}

// If nothing was ever asked, the file does not exist and the list comes back empty.
std::vector<std::string> CancelledPrompt::prompts() const {
    std::vector<std::string> prompts;
    std::ifstream file(std::filesystem::path(folder_) / "prompts");
    for (std::string line; std::getline(file, line);) prompts.push_back(line);
    return prompts;
}
