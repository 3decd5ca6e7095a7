#include "support/GeneratedHistory.h"

#include <string>

FixtureRepository generatedHistory() {
    auto fixture = FixtureRepository::create();
    std::string stream;
    int mark = 0;
    const auto commit = [&](const std::string& ref, int parent, int merged) {
        ++mark;
        const std::string time = std::to_string(1'700'000'000 + 60 * mark) + " +0000";
        stream += "commit " + ref + "\nmark :" + std::to_string(mark) + "\n";
        const std::string subject = "Commit " + std::to_string(mark);
        stream += "committer T <t@example.com> " + time + "\ndata " +
                  std::to_string(subject.size()) + "\n" + subject + "\n";
        if (parent) stream += "from :" + std::to_string(parent) + "\n";
        if (merged) stream += "merge :" + std::to_string(merged) + "\n";
        stream += "\n";
        return mark;
    };
    int main = commit("refs/heads/main", 0, 0);
    for (int round = 0; round < 24; ++round) {
        const std::string side = "refs/heads/side" + std::to_string(round);
        int sideHead = commit(side, main, 0);
        for (int i = 0; i < 12; ++i) {
            main = commit("refs/heads/main", main, 0);
            sideHead = commit(side, sideHead, 0);
        }
        main = commit("refs/heads/main", main, sideHead);
        for (int i = 0; i < 14; ++i) main = commit("refs/heads/main", main, 0);
    }
    fixture.git({"fast-import", "--quiet"}, stream);
    return fixture;
}
