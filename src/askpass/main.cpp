#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include <fcntl.h>
#include <unistd.h>

#include "askpass/PromptDialog.h"

namespace {

// Git shows whatever we write to standard error as its own error output, so
// nothing may go there: not Qt's warnings, not a library's. A fatal Qt
// error (no display) ends the program like a cancelled prompt.
void silenceErrors() {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
        if (type == QtFatalMsg) std::_Exit(1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    // Checked before anything that needs a display.
    if (argc != 2) return 1;
    const QString prompt = QString::fromUtf8(argv[1]);

    silenceErrors();
    // Qt reads options such as "-style" from its arguments; the prompt is
    // git's text, not ours to interpret.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    return AskPass::ask(prompt, QStringLiteral(TARNWICK_GITHUB_WEB_HOST), stdout);
}
