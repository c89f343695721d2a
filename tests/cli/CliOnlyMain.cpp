// The program's main() without the window: what the command line links on its own.
#include "cli/Commands.h"
#include "platform/NativeName.h"

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << NativeName::decode(QByteArray(argv[i]));
    return RunCommand(ReadCommandLine(arguments), argc, argv);
}
