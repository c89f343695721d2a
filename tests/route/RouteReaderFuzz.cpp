// libFuzzer's entry: any bytes are read as a route template file. Whatever reads, taken into a
// template that passes the save checks, writes a file that reads back to the same template.
#include "RouteFixtures.h"

#include "route/RouteTemplateFile.h"
#include "route/RouteTemplateReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const route::ReadResult read = route::ReadTemplate(text);
    if (!read.contents)
        return 0;
    YesPrompt prompt;
    route::RouteTemplate opened{prompt};
    opened.load(*read.contents);
    if (!opened.CheckTemplate().passed)
        return 0;
    const route::ReadResult again = route::ReadTemplate(route::FormatTemplate(opened));
    if (!again.contents || !(*again.contents == opened.contents()))
        std::abort();
    return 0;
}
