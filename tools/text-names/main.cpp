// Makes the catalogue's numbers into named constants at build time, so that code says
// LoadText(Text::T1101_Receiving) rather than LoadText(1101). The name keeps the number, so it
// still matches texts.txt, and adds the first words of the English text.
//
//     text-names <texts.txt> <header to write>
//
// The header is rewritten only when its content changes, so nothing rebuilds for nothing.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxWords = 4;
constexpr std::size_t kMaxNameLength = 32;

// "Rena&me" gives "Rename", "Can't open %1: file in use" gives "CantOpenFileIn": accelerator
// marks and apostrophes go, placeholders and other numbers are skipped, each word starts with
// a capital, and the name stops after a few words.
std::string nameOf(const std::string &text)
{
    std::vector<std::string> words;
    std::string word;
    const auto endWord = [&] {
        const bool number = !word.empty() && std::isdigit(static_cast<unsigned char>(word[0]));
        if (!word.empty() && !number)
            words.push_back(word);
        word.clear();
    };
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&' || c == '\'')
            continue;
        if (byte < 0x80 && std::isalnum(byte))
            word += c;
        else
            endWord();
    }
    endWord();

    std::string name;
    for (std::size_t i = 0; i < words.size() && i < kMaxWords; ++i) {
        std::string next = words[i];
        next[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(next[0])));
        if (!name.empty() && name.size() + next.size() > kMaxNameLength)
            break;
        name += next;
    }
    return name;
}

// The text as a C++ comment that cannot run into the next line.
std::string commentOf(const std::string &text)
{
    std::string shown;
    for (const char c : text)
        shown += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
    return "// \"" + shown + "\"";
}

bool readCatalogue(const char *path, std::ostringstream &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "text-names: cannot read " << path << '\n';
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t equals = line.find('=');
        if (line.empty() || equals == std::string::npos || equals == 0)
            continue;
        const std::string number = line.substr(0, equals);
        if (number.find_first_not_of("0123456789") != std::string::npos) {
            std::cerr << path << ':' << lineNumber << ": not a text number: " << number << '\n';
            return false;
        }
        const std::string text = line.substr(equals + 1);
        const std::string words = nameOf(text);
        out << "constexpr int T" << number << (words.empty() ? "" : "_") << words << " = " << number
            << "; " << commentOf(text) << '\n';
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: text-names <texts.txt> <header>\n";
        return 2;
    }
    std::ostringstream header;
    header << "// Made by tools/text-names from texts.txt at build time; edit texts.txt instead.\n"
              "#pragma once\n\n"
              "namespace Text {\n";
    if (!readCatalogue(argv[1], header))
        return 1;
    header << "} // namespace Text\n";

    std::ifstream old(argv[2], std::ios::binary);
    std::ostringstream oldContent;
    oldContent << old.rdbuf();
    if (old && oldContent.str() == header.str())
        return 0;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << header.str();
    return out.good() ? 0 : 1;
}
