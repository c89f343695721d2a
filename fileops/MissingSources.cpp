#include "MissingSources.h"

#include "core/Catalogue.h"
#include "core/Paths.h"
#include "platform/Prompt.h"

void MissingSources::tell(const QString &path)
{
    if (m_quiet)
        return;
    const QString text =
        LoadText(Text::T1178_SourceFileDoesNot) + QStringLiteral("\r\n") + ShownName(path);
    if (m_told++ == 0) {
        platform::prompt().message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                                   text);
        return;
    }
    m_quiet = platform::prompt().message(
                  platform::MessageIcon::Warning, platform::MessageButtons::YesNo,
                  text + QStringLiteral("\r\n\r\n") + LoadText(Text::T1491_SkipTheOtherMissing)) ==
              platform::Answer::Yes;
}
