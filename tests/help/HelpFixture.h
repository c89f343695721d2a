#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A small help: nested contents with a line that does not read, an index out of order, a
// context without a page, a Latin-1 page, linked pages and a page the contents leave out.
inline void writeSampleHelp(const QString &folder)
{
    const auto write = [&folder](const char *name, const QByteArray &bytes) {
        writeFile(folder + QLatin1Char('/') + QLatin1String(name), bytes);
    };
    write("contents.txt", "# The contents\n"
                          "start.html Getting started\n"
                          "  send.html Sending a file\r\n"
                          "        ports.html Ports and adapters\n"
                          "\n"
                          "receive.html Receiving\n"
                          "no-title.html\n");
    write("index.txt", "ports.html Port\n"
                       "start.html abort\n"
                       "ports.html by-id link\n"
                       "ports.html Baud rate\n"
                       "options.html\n"
                       "ports.html dialout group\n");
    write("contexts.txt", "1 start.html\n"
                          "4 send.html\n"
                          "2\n"
                          "x bad.html\n");
    write("style.css", "body { color: #000; }");
    write("start.html",
          "<html><head><title>Start</title>"
          "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"></head>"
          "<body><h1>Getting started</h1>"
          "<p>Read <a href=\"send.html\">Sending a file</a> first.</p></body></html>");
    write("send.html", "<p>Plug in the adapter. Choose the port.</p>"
                       "<p><a href=\"start.html\">Getting started</a></p>");
    write("ports.html", "<p>An adapter, a second adapter, a USB ADAPTER on a port.</p>");
    write("receive.html", "<html><head><meta http-equiv=\"Content-Type\" "
                          "content=\"text/html; charset=iso-8859-1\"></head>"
                          "<body><p>Die Gr\xf6\xdf"
                          "e, kein &Auml;rger: receive</p></body></html>");
    write("extra.html", "<title>Extra page</title><p>hidden</p>");
}
