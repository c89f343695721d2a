// Rewrites a compiled help file so that every help viewer finds its context topics.
//
// The help compiler records each context number's topic in /#STRINGS as the absolute path of
// the page on the build machine (/home/.../docs/help/main-window.html) instead of its name in
// the file (main-window.html). A viewer then opens the build machine's copy of the page, or
// nothing. This tool cuts the given source folder off those names, keeping every string's
// offset, and writes the result as a help file whose objects are all stored uncompressed in
// section 0, which every reader of the format supports.
//
//   chm-repack <input.chm> <source folder> <output.chm>
#include <chm_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Object
{
    std::string name;
    Bytes data;
};

constexpr std::size_t kChunkSize = 4096;
constexpr std::size_t kItsfLength = 0x60;
constexpr std::size_t kHeaderSection0Length = 0x18;
constexpr std::size_t kItspLength = 0x54;
constexpr std::size_t kPmglHeaderLength = 0x14;

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "chm-repack: %s\n", what.c_str());
    std::exit(EXIT_FAILURE);
}

void putLe(Bytes &out, std::size_t at, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

void putEncint(Bytes &out, std::uint64_t value)
{
    unsigned char groups[10];
    int count = 0;
    do {
        groups[count++] = value & 0x7f;
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        out.push_back(groups[--count] | 0x80);
    out.push_back(groups[0]);
}

int collect(chmFile *file, chmUnitInfo *unit, void *context)
{
    auto *objects = static_cast<std::vector<Object> *>(context);
    const std::string name = unit->path;
    // The compressed section's own bookkeeping has no place in an uncompressed file.
    if (name.rfind("::", 0) == 0)
        return CHM_ENUMERATOR_CONTINUE;
    Object object{name, Bytes(unit->length)};
    if (unit->length > 0 && chm_retrieve_object(file, unit, object.data.data(), 0, unit->length) !=
                                static_cast<LONGINT64>(unit->length))
        fail("cannot read " + name);
    objects->push_back(std::move(object));
    return CHM_ENUMERATOR_CONTINUE;
}

// Each string naming a page under the source folder loses that prefix; the freed bytes become
// NULs, so the offsets that other tables hold stay valid.
int relativeTopics(Bytes &strings, const std::string &folder)
{
    int changed = 0;
    for (std::size_t at = 0; at < strings.size();) {
        const auto *start = reinterpret_cast<const char *>(strings.data() + at);
        const std::size_t length = strnlen(start, strings.size() - at);
        const std::string text(start, length);
        if (text.size() > folder.size() && text.compare(0, folder.size(), folder) == 0) {
            const std::string relative = text.substr(folder.size());
            std::fill(strings.begin() + at, strings.begin() + at + length, 0);
            std::copy(relative.begin(), relative.end(), strings.begin() + at);
            ++changed;
        }
        at += length + 1;
    }
    return changed;
}

Bytes readFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(std::string("cannot open ") + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes build(const Bytes &original, std::vector<Object> objects)
{
    std::sort(objects.begin(), objects.end(),
              [](const Object &a, const Object &b) { return a.name < b.name; });
    Bytes entries;
    std::uint64_t offset = 0;
    for (const Object &object : objects) {
        putEncint(entries, object.name.size());
        entries.insert(entries.end(), object.name.begin(), object.name.end());
        putEncint(entries, 0);
        putEncint(entries, object.data.empty() ? 0 : offset);
        putEncint(entries, object.data.size());
        offset += object.data.size();
    }
    if (kPmglHeaderLength + entries.size() > kChunkSize)
        fail("too many objects for one directory chunk");

    const std::size_t directoryAt = kItsfLength + kHeaderSection0Length;
    const std::size_t directoryLength = kItspLength + kChunkSize;
    const std::size_t contentAt = directoryAt + directoryLength;
    Bytes out(contentAt);

    // The file header keeps the original's signature, GUIDs and language; only the places move.
    std::copy(original.begin(), original.begin() + kItsfLength, out.begin());
    putLe(out, 0x38, kItsfLength, 8);
    putLe(out, 0x40, kHeaderSection0Length, 8);
    putLe(out, 0x48, directoryAt, 8);
    putLe(out, 0x50, directoryLength, 8);
    putLe(out, 0x58, contentAt, 8);

    putLe(out, kItsfLength, 0x01fe, 4);
    putLe(out, kItsfLength + 8, contentAt + offset, 8);

    // One listing chunk and no index chunks.
    const std::size_t itsp = directoryAt;
    std::memcpy(&out[itsp], "ITSP", 4);
    putLe(out, itsp + 0x04, 1, 4);
    putLe(out, itsp + 0x08, kItspLength, 4);
    putLe(out, itsp + 0x0c, 0x0a, 4);
    putLe(out, itsp + 0x10, kChunkSize, 4);
    putLe(out, itsp + 0x14, 2, 4);
    putLe(out, itsp + 0x18, 1, 4);
    putLe(out, itsp + 0x1c, 0xffffffff, 4);
    putLe(out, itsp + 0x20, 0, 4);
    putLe(out, itsp + 0x24, 0, 4);
    putLe(out, itsp + 0x28, 0xffffffff, 4);
    putLe(out, itsp + 0x2c, 1, 4);
    std::copy(original.begin() + 0x14, original.begin() + 0x18, out.begin() + itsp + 0x30);
    static const unsigned char kItspGuid[16] = {0x6a, 0x92, 0x02, 0x5d, 0x2e, 0x21, 0xd0, 0x11,
                                                0x9d, 0xf9, 0x00, 0xa0, 0xc9, 0x22, 0xe6, 0xec};
    std::copy(std::begin(kItspGuid), std::end(kItspGuid), out.begin() + itsp + 0x34);
    putLe(out, itsp + 0x44, kItspLength, 4);
    for (std::size_t at = 0x48; at < kItspLength; at += 4)
        putLe(out, itsp + at, 0xffffffff, 4);

    const std::size_t pmgl = itsp + kItspLength;
    std::memcpy(&out[pmgl], "PMGL", 4);
    putLe(out, pmgl + 0x04, kChunkSize - kPmglHeaderLength - entries.size(), 4);
    putLe(out, pmgl + 0x0c, 0xffffffff, 4);
    putLe(out, pmgl + 0x10, 0xffffffff, 4);
    std::copy(entries.begin(), entries.end(), out.begin() + pmgl + kPmglHeaderLength);

    for (const Object &object : objects)
        out.insert(out.end(), object.data.begin(), object.data.end());
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        fail("usage: chm-repack <input.chm> <source folder> <output.chm>");
    std::string folder = argv[2];
    if (folder.empty() || folder.back() != '/')
        folder += '/';

    const Bytes original = readFile(argv[1]);
    if (original.size() < kItsfLength || std::memcmp(original.data(), "ITSF", 4) != 0)
        fail(std::string(argv[1]) + " is no compiled help file");
    chmFile *file = chm_open(argv[1]);
    if (!file)
        fail(std::string("cannot read ") + argv[1]);
    std::vector<Object> objects;
    chm_enumerate(file, CHM_ENUMERATE_ALL, collect, &objects);
    chm_close(file);

    const auto strings = std::find_if(objects.begin(), objects.end(),
                                      [](const Object &o) { return o.name == "/#STRINGS"; });
    if (strings == objects.end() || relativeTopics(strings->data, folder) == 0)
        fail("no context topic under " + folder + " in " + argv[1]);

    const Bytes out = build(original, std::move(objects));
    std::ofstream write(argv[3], std::ios::binary | std::ios::trunc);
    write.write(reinterpret_cast<const char *>(out.data()),
                static_cast<std::streamsize>(out.size()));
    if (!write.flush())
        fail(std::string("cannot write ") + argv[3]);
    return EXIT_SUCCESS;
}
