#include "platform/page/PageReplay.h"
#include "platform/page/PdfJoin.h"
#include "platform/page/Picture.h"
#include "platform/process/FichierRemplace.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTimeZone>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::page;

namespace {

struct Output {
    std::string out;
    std::string err;
};

// A command's standard output and error.
Output run(const std::string& command)
{
    TempDir dir;
    const std::filesystem::path err = dir.path() / "err.txt";
    Output o;
    if (FILE* p = popen((command + " 2>'" + err.string() + "'").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            o.out.append(buf, n);
        pclose(p);
    }
    std::ifstream in(err, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    o.err = s.str();
    return o;
}

std::string quoted(const std::filesystem::path& p)
{
    return "'" + p.string() + "'";
}

std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pages of texts in several faces, styles and colours, with a coloured box
// and the page count; page n says which page it is.
RecordedDocument document(int pages)
{
    RecordedDocument d;
    const FontSpec faces[] = {FontSpec{"Arial", 10}, FontSpec{"Calibri", 9, true}, FontSpec{"Times New Roman", 11, false, true}};
    for (int p = 1; p <= pages; ++p) {
        RecordedPage page;
        if (p % 5 == 0)
            std::swap(page.widthMm, page.heightMm);
        FontSpec titre{"Arial", 12, true};
        titre.color = QColor(40, 60, 160);
        page.ops.emplace_back(TextOp{20, 20, Align::Left, 0, "Page " + std::to_string(p) + " sur " + kPageCountMark, titre});
        page.ops.emplace_back(RectOp{QRectF(20, 30, 40, 10), Pen{}, Brush{QColor(255, 102, 0), true}});
        for (int l = 0; l < 6; ++l) {
            const FontSpec& f = faces[(p + l) % 3];
            page.ops.emplace_back(TextOp{20, 50.0 + 8 * l, Align::Left, 0, "Ligne " + std::to_string(l) + " de la page " + std::to_string(p) + ", éàç 1 234,56 €", f});
            page.ops.emplace_back(TextOp{190, 50.0 + 8 * l, Align::Right, 0, std::to_string(p * 100 + l), f});
        }
        d.pages.push_back(std::move(page));
    }
    return d;
}

// A field of pdfinfo's report, without its padding.
std::string field(const std::string& report, const std::string& name)
{
    const size_t at = report.find(name + ":");
    if (at == std::string::npos)
        return "?";
    const size_t from = report.find_first_not_of(' ', at + name.size() + 1);
    return report.substr(from, report.find('\n', at) - from);
}

// A date as pdfinfo -isodates shows it, in the writer's zone or with "Z".
QDateTime dateIso(const std::string& text)
{
    return QDateTime::fromString(QString::fromStdString(text), Qt::ISODate);
}

int fontRows(const std::string& pdffonts, int& embedded)
{
    std::istringstream in(pdffonts);
    std::string line;
    int rows = 0;
    embedded = 0;
    for (int n = 0; std::getline(in, line); ++n) {
        if (n < 2 || line.empty())
            continue;
        ++rows;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;)
            w.push_back(x);
        // name type [encoding...] emb sub uni object ID
        if (w.size() >= 6 && w[w.size() - 5] == "yes")
            ++embedded;
    }
    return rows;
}

// qpdf's own check of a file: its cross-reference table and objects read
// without repair, every stream decoded, every page's content parsed.
void expectCheckedClean(const std::filesystem::path& file)
{
    const Output check = run("qpdf --check " + quoted(file));
    EXPECT_EQ(check.err, "") << file;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos) << file << "\n"
                                                                                              << check.out;
}

QByteArray pdfOf(const RecordedDocument& d)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    QPainter painter(&writer);
    for (size_t i = 0; i < d.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(painter, d.pages[i], 300 / 25.4, static_cast<int>(d.pages.size()));
    }
    painter.end();
    return bytes;
}

} // namespace

TEST(PdfSlices, JoinedFileHoldsEveryPageInOrderWithItsFonts)
{
    IFC_REQUIRE_TOOL("pdftotext");
    IFC_REQUIRE_TOOL("pdfinfo");
    IFC_REQUIRE_TOOL("pdffonts");
    IFC_REQUIRE_TOOL("pdftoppm");
    IFC_REQUIRE_TOOL("qpdf");
    const int pages = 13;
    const RecordedDocument d = document(pages);
    TempDir dir;
    const auto whole = dir.path() / "whole.pdf";
    const auto sliced = dir.path() / "sliced.pdf";
    std::string err;
    ASSERT_TRUE(writePdfInSlices(d, whole, err, {}, 1)) << err;
    ASSERT_TRUE(writePdfInSlices(d, sliced, err, {}, 4)) << err;

    expectCheckedClean(sliced);
    const Output info = run("pdfinfo " + quoted(sliced));
    EXPECT_EQ(info.err, "");
    EXPECT_EQ(field(info.out, "Pages"), "13");
    EXPECT_EQ(field(info.out, "Creator"), "ifcsocial");
    EXPECT_EQ(field(info.out, "PDF version"), "1.4");
    const Output infoWhole = run("pdfinfo " + quoted(whole));
    for (const char* name : {"Title", "Producer", "Creator", "Page size", "Page rot", "PDF version", "Tagged", "Encrypted"})
        EXPECT_EQ(field(info.out, name), field(infoWhole.out, name)) << name;

    // Every page in its place, with the page count of the whole document.
    for (int p = 1; p <= pages; ++p) {
        const Output text = run("pdftotext -layout -f " + std::to_string(p) + " -l " + std::to_string(p) + " " + quoted(sliced) + " -");
        EXPECT_EQ(text.err, "");
        EXPECT_NE(text.out.find("Page " + std::to_string(p) + " sur 13"), std::string::npos) << text.out;
        EXPECT_NE(text.out.find("Ligne 5 de la page " + std::to_string(p) + ", éàç 1 234,56 €"), std::string::npos);
    }
    EXPECT_EQ(run("pdftotext -layout " + quoted(sliced) + " -").out, run("pdftotext -layout " + quoted(whole) + " -").out);

    // Each slice embeds the subsets it uses: more font entries than one
    // writer makes (the file was joined, not written whole), all embedded.
    int embedded = 0, embeddedWhole = 0;
    const Output fonts = run("pdffonts " + quoted(sliced));
    EXPECT_EQ(fonts.err, "");
    const int rows = fontRows(fonts.out, embedded);
    const int rowsWhole = fontRows(run("pdffonts " + quoted(whole)).out, embeddedWhole);
    EXPECT_EQ(rowsWhole, 4);
    EXPECT_GT(rows, rowsWhole);
    EXPECT_EQ(embedded, rows) << fonts.out;

    // The pages look the same as the single writer's, landscape ones too.
    for (const int p : {1, 4, 5, 10, 13}) {
        const std::string page = std::to_string(p);
        run("pdftoppm -r 40 -f " + page + " -l " + page + " -singlefile " + quoted(whole) + " " + quoted(dir.path() / ("w" + page)));
        run("pdftoppm -r 40 -f " + page + " -l " + page + " -singlefile " + quoted(sliced) + " " + quoted(dir.path() / ("s" + page)));
        const std::string a = readFile(dir.path() / ("w" + page + ".ppm"));
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == readFile(dir.path() / ("s" + page + ".ppm"))) << "page " << p;
    }

    // A file that cannot be written: a message naming it, nothing left.
    EXPECT_FALSE(writePdfInSlices(d, dir.path() / "absent" / "x.pdf", err, {}, 3));
    EXPECT_NE(err.find("x.pdf"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "absent"));
    // The system's cause is told in French, not in its own English.
    const struct {
        std::filesystem::path fichier;
        const char* cause;
    } causes[] = {
        {dir.path() / "absent" / "x.pdf", "fichier ou dossier introuvable"},
        {dir.path() / (std::string(300, 'n') + ".pdf"), "le nom du fichier est trop long"},
    };
    for (const auto& c : causes) {
        SCOPED_TRACE(c.cause);
        EXPECT_FALSE(writePdfInSlices(d, c.fichier, err, {}, 3));
        EXPECT_NE(err.find(std::string(" : ") + c.cause), std::string::npos) << err;
    }

    // A selection of pages, cut into slices too.
    const auto chosen = dir.path() / "chosen.pdf";
    ASSERT_TRUE(writePdfInSlices(d, chosen, err, {12, 2, 7, 99, 3}, 3)) << err;
    const Output text = run("pdftotext -layout " + quoted(chosen) + " -");
    const size_t a = text.out.find("Page 13 sur 13"), b = text.out.find("Page 3 sur 13"), c = text.out.find("Page 8 sur 13"),
                 e = text.out.find("Page 4 sur 13");
    ASSERT_NE(e, std::string::npos) << text.out;
    EXPECT_TRUE(a < b && b < c && c < e) << text.out;
    EXPECT_EQ(field(run("pdfinfo " + quoted(chosen)).out, "Pages"), "4");
}

// The file carries the creation date it is given (the program's clock, which
// may be a fixed day), whole or joined from slices, and still reads as a PDF.
TEST(PdfSlices, TheFileIsDatedAsGiven)
{
    IFC_REQUIRE_TOOL("pdfinfo");
    IFC_REQUIRE_TOOL("pdftotext");
    const RecordedDocument d = document(9);
    const QDateTime jour(QDate(2025, 12, 31), QTime(23, 59, 58), QTimeZone::utc());
    TempDir dir;
    for (const int slices : {1, 3}) {
        SCOPED_TRACE(slices);
        const auto file = dir.path() / ("dated" + std::to_string(slices) + ".pdf");
        std::string err;
        ASSERT_TRUE(writePdfInSlices(d, file, err, {}, slices, jour)) << err;
        const Output info = run("pdfinfo -isodates " + quoted(file));
        EXPECT_EQ(info.err, "");
        EXPECT_EQ(dateIso(field(info.out, "CreationDate")), jour) << info.out;
        EXPECT_EQ(field(info.out, "Pages"), "9");
        EXPECT_NE(run("pdftotext " + quoted(file) + " -").out.find("Page 9 sur 9"), std::string::npos);
    }
    // writePdf too, on a selection of pages.
    const auto chosen = dir.path() / "chosen.pdf";
    std::string err;
    ASSERT_TRUE(writePdf(d, chosen, err, {0, 4}, QDateTime(QDate(2024, 2, 29), QTime(8, 0, 0), QTimeZone::utc()))) << err;
    EXPECT_EQ(dateIso(field(run("pdfinfo -isodates " + quoted(chosen)).out, "CreationDate")),
              QDateTime(QDate(2024, 2, 29), QTime(8, 0, 0), QTimeZone::utc()));
}

// A picture drawn on every page is held once by the joined file, as by one
// writer: each slice embeds it, the join keeps the first. Another picture
// stays apart, and every page still shows its own.
TEST(PdfSlices, APictureOnEveryPageIsHeldOnce)
{
    IFC_REQUIRE_TOOL("pdfimages");
    IFC_REQUIRE_TOOL("pdftotext");
    QImage logo(120, 90, QImage::Format_RGB32);
    logo.fill(QColor(20, 120, 60));
    QImage autre(120, 90, QImage::Format_RGB32);
    autre.fill(QColor(200, 30, 30));
    const auto logoPartage = std::make_shared<const Picture>(Picture::fromImage(logo));
    RecordedDocument d = document(12);
    for (size_t p = 0; p < d.pages.size(); ++p) {
        d.pages[p].ops.emplace_back(PictureOp{QRectF(150, 10, 32, 24), logoPartage});
        if (p == 7)
            d.pages[p].ops.emplace_back(PictureOp{QRectF(20, 200, 32, 24), std::make_shared<const Picture>(Picture::fromImage(autre))});
    }
    TempDir dir;
    const auto sliced = dir.path() / "sliced.pdf";
    std::string err;
    ASSERT_TRUE(writePdfInSlices(d, sliced, err, {}, 4)) << err;
    // page num type width height color comp bpc enc interp object generation ...
    std::istringstream liste(run("pdfimages -list " + quoted(sliced)).out);
    std::map<std::string, std::set<int>> pagesParObjet;
    for (std::string ligne; std::getline(liste, ligne);) {
        std::istringstream champs(ligne);
        int page = 0, objet = 0;
        std::string x, generation;
        if (champs >> page >> x >> x >> x >> x >> x >> x >> x >> x >> x >> objet >> generation)
            pagesParObjet[std::to_string(objet) + " " + generation].insert(page);
    }
    ASSERT_EQ(pagesParObjet.size(), 2u);
    std::vector<size_t> pages;
    for (const auto& [objet, p] : pagesParObjet)
        pages.push_back(p.size());
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<size_t>{1, 12}));
    const std::string texte = run("pdftotext -layout " + quoted(sliced) + " -").out;
    EXPECT_NE(texte.find("Page 12 sur 12"), std::string::npos);
}

TEST(PdfSlices, JoinRefusesWhatItCannotReadAsItStands)
{
    IFC_REQUIRE_TOOL("pdftotext");
    const QByteArray one = pdfOf(document(2));
    const QByteArray two = pdfOf(document(3));
    const std::string a(one.constData(), static_cast<size_t>(one.size()));
    const std::string b(two.constData(), static_cast<size_t>(two.size()));
    TempDir dir;
    const auto part = [&](const std::string& name, const std::string& bytes) {
        const auto p = dir.path() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    };
    const auto first = part("a.pdf", a);
    const auto target = dir.path() / "joined.pdf";
    std::string error;
    int pages = 0;
    ASSERT_TRUE(joinPdfFiles({first, part("b.pdf", b)}, target, pages, error)) << error;
    EXPECT_EQ(pages, 5);
    const std::string text = run("pdftotext -layout " + quoted(target) + " -").out;
    const size_t p2 = text.find("Page 2 sur 2"), p3 = text.find("Page 1 sur 3"), p5 = text.find("Page 3 sur 3");
    ASSERT_NE(p5, std::string::npos) << text;
    EXPECT_TRUE(p2 < p3 && p3 < p5) << text;

    const auto replaced = [&](std::string what, std::string by) {
        std::string s = b;
        const size_t at = s.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        if (at != std::string::npos)
            s.replace(at, what.size(), by);
        return s;
    };
    const size_t xref = b.rfind("\nxref\n") + 1;
    const struct {
        const char* why;
        std::string part;
    } cases[] = {
        {"truncated", b.substr(0, b.size() / 2)},
        {"not a PDF", "Ceci n'est pas un PDF.\n"},
        {"startxref off", replaced("startxref\n" + std::to_string(xref), "startxref\n" + std::to_string(xref + 7))},
        {"encrypted without key", replaced("/Root", "/Encrypt << /Filter /Standard /V 9 >>\n/Root")},
        {"dangling root", replaced("/Root 2 0 R", "/Root 99999 0 R")},
    };
    for (const auto& c : cases) {
        error.clear();
        std::ofstream(target, std::ios::binary) << "ancien";
        EXPECT_FALSE(joinPdfFiles({first, part("bad.pdf", c.part)}, target, pages, error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
        // Never a file that looks whole and is not.
        std::error_code ec;
        EXPECT_TRUE(!std::filesystem::exists(target) || readFile(target) == "ancien") << c.why;
    }
    EXPECT_FALSE(joinPdfFiles({first, dir.path() / "absent.pdf"}, target, pages, error));
    EXPECT_NE(error.find("partie 2"), std::string::npos) << error;
}

namespace {

// Qt's PDF of `d`, as a file.
std::filesystem::path partFile(const std::filesystem::path& folder, const std::string& name, const RecordedDocument& d)
{
    const QByteArray bytes = pdfOf(d);
    const auto p = folder / name;
    std::ofstream(p, std::ios::binary) << std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    return p;
}

// The subset tags of the font descriptors a joined file holds (its
// dictionaries are written out in full, not in object streams).
std::vector<std::string> subsetTags(const std::string& pdf)
{
    std::vector<std::string> tags;
    for (size_t at = pdf.find("/FontName /"); at != std::string::npos; at = pdf.find("/FontName /", at + 1))
        if (pdf.size() > at + 18 && pdf[at + 17] == '+')
            tags.push_back(pdf.substr(at + 11, 6));
    return tags;
}

} // namespace

// The join that copies each part as it reads it makes the file the join in
// one qpdf document makes: the same pages, text, pixels, document
// information, fonts (their subsets told apart) and pictures (one held once).
TEST(PdfSlices, TheStreamedJoinMakesTheFileOfTheJoinInOneDocument)
{
    IFC_REQUIRE_TOOL("pdftotext");
    IFC_REQUIRE_TOOL("pdfinfo");
    IFC_REQUIRE_TOOL("pdffonts");
    IFC_REQUIRE_TOOL("pdftoppm");
    IFC_REQUIRE_TOOL("pdfimages");
    IFC_REQUIRE_TOOL("qpdf");
    QImage logo(120, 90, QImage::Format_RGB32);
    logo.fill(QColor(20, 120, 60));
    QImage autre(60, 40, QImage::Format_ARGB32);
    autre.fill(QColor(200, 30, 30, 128));
    const auto logoPartage = std::make_shared<const Picture>(Picture::fromImage(logo));
    TempDir dir;
    std::vector<std::filesystem::path> parts;
    int total = 0;
    for (const int pages : {3, 1, 7, 4}) {
        RecordedDocument d = document(pages);
        for (RecordedPage& page : d.pages)
            page.ops.emplace_back(PictureOp{QRectF(150, 10, 32, 24), logoPartage});
        if (pages == 7)
            d.pages[2].ops.emplace_back(PictureOp{QRectF(20, 200, 30, 20), std::make_shared<const Picture>(Picture::fromImage(autre))});
        parts.push_back(partFile(dir.path(), "partie" + std::to_string(parts.size() + 1) + ".pdf", d));
        total += pages;
    }
    // A part twice: the same subset tags twice.
    parts.push_back(parts.front());
    total += 3;
    const auto streamed = dir.path() / "streamed.pdf";
    const auto held = dir.path() / "held.pdf";
    std::string error;
    int pagesStreamed = 0, pagesHeld = 0;
    ASSERT_TRUE(joinPdfFiles(parts, streamed, pagesStreamed, error)) << error;
    ASSERT_TRUE(joinPdfFilesInOneDocument(parts, held, pagesHeld, error)) << error;
    EXPECT_EQ(pagesStreamed, total);
    EXPECT_EQ(pagesHeld, total);
    // qpdf reads it back as it stands: the cross-reference table is right.
    EXPECT_EQ(pdfPageCount(streamed), total);
    expectCheckedClean(streamed);
    expectCheckedClean(held);

    // Every field but the file's size.
    const auto pdfinfo = [&](const std::filesystem::path& file) {
        Output o = run("pdfinfo -isodates -f 1 -l " + std::to_string(total) + " " + quoted(file));
        const size_t at = o.out.find("File size:");
        if (at != std::string::npos)
            o.out.erase(at, o.out.find('\n', at) - at);
        return o;
    };
    const Output info = pdfinfo(streamed);
    EXPECT_EQ(info.err, "");
    EXPECT_NE(info.out.find("CreationDate"), std::string::npos);
    EXPECT_EQ(info.out, pdfinfo(held).out);
    const Output text = run("pdftotext -layout " + quoted(streamed) + " -");
    EXPECT_EQ(text.err, "");
    EXPECT_NE(text.out.find("Page 7 sur 7"), std::string::npos);
    EXPECT_EQ(text.out, run("pdftotext -layout " + quoted(held) + " -").out);
    for (int p = 1; p <= total; ++p) {
        const std::string page = std::to_string(p);
        run("pdftoppm -r 30 -f " + page + " -l " + page + " -singlefile " + quoted(held) + " " + quoted(dir.path() / ("h" + page)));
        const Output ppm = run("pdftoppm -r 30 -f " + page + " -l " + page + " -singlefile " + quoted(streamed) + " "
                               + quoted(dir.path() / ("s" + page)));
        EXPECT_EQ(ppm.err, "");
        const std::string a = readFile(dir.path() / ("h" + page + ".ppm"));
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == readFile(dir.path() / ("s" + page + ".ppm"))) << "page " << p;
    }

    // The same fonts, all embedded, no two subsets of the same tag.
    int embedded = 0, embeddedHeld = 0;
    const Output fonts = run("pdffonts " + quoted(streamed));
    EXPECT_EQ(fonts.err, "");
    const int rows = fontRows(fonts.out, embedded);
    EXPECT_EQ(rows, fontRows(run("pdffonts " + quoted(held)).out, embeddedHeld));
    EXPECT_EQ(embedded, rows);
    std::vector<std::string> tags = subsetTags(readFile(streamed));
    EXPECT_EQ(tags.size(), subsetTags(readFile(held)).size());
    EXPECT_GT(tags.size(), 4u);
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(std::adjacent_find(tags.begin(), tags.end()), tags.end());

    // The logo once for the 18 pages, the other picture (and its mask) once.
    const auto images = [&](const std::filesystem::path& file) {
        std::istringstream liste(run("pdfimages -list " + quoted(file)).out);
        std::map<std::string, std::set<int>> pagesParObjet;
        for (std::string ligne; std::getline(liste, ligne);) {
            std::istringstream champs(ligne);
            int page = 0, objet = 0;
            std::string type, x, generation;
            if (champs >> page >> x >> type >> x >> x >> x >> x >> x >> x >> x >> objet >> generation)
                pagesParObjet[type + " " + std::to_string(objet)].insert(page);
        }
        std::vector<std::pair<std::string, size_t>> counts;
        for (const auto& [objet, p] : pagesParObjet)
            counts.emplace_back(objet.substr(0, objet.find(' ')), p.size());
        std::sort(counts.begin(), counts.end());
        return counts;
    };
    const auto counts = images(streamed);
    EXPECT_EQ(counts, images(held));
    EXPECT_EQ(counts.size(), 3u);
}

// A picture with a soft mask (its transparency) drawn in two parts is held
// once, mask and all: the mask is an image met first, so the picture's
// dictionary points to the same mask in both.
TEST(PdfSlices, APictureWithItsMaskInTwoPartsIsHeldOnce)
{
    IFC_REQUIRE_TOOL("pdfimages");
    IFC_REQUIRE_TOOL("pdftotext");
    QImage transparente(60, 40, QImage::Format_ARGB32);
    transparente.fill(QColor(200, 30, 30, 128));
    const auto image = std::make_shared<const Picture>(Picture::fromImage(transparente));
    TempDir dir;
    std::vector<std::filesystem::path> parts;
    for (const int pages : {2, 3}) {
        RecordedDocument d = document(pages);
        d.pages.back().ops.emplace_back(PictureOp{QRectF(20, 200, 30, 20), image});
        parts.push_back(partFile(dir.path(), "partie" + std::to_string(pages) + ".pdf", d));
    }
    const auto joined = dir.path() / "joined.pdf";
    std::string error;
    int pages = 0;
    ASSERT_TRUE(joinPdfFiles(parts, joined, pages, error)) << error;
    EXPECT_EQ(pages, 5);
    // page num type width height color comp bpc enc interp object generation ...
    std::istringstream liste(run("pdfimages -list " + quoted(joined)).out);
    std::map<std::string, std::set<int>> pagesParObjet;
    for (std::string ligne; std::getline(liste, ligne);) {
        std::istringstream champs(ligne);
        int page = 0, objet = 0;
        std::string type, x;
        if (champs >> page >> x >> type >> x >> x >> x >> x >> x >> x >> x >> objet)
            pagesParObjet[type + " " + std::to_string(objet)].insert(page);
    }
    ASSERT_EQ(pagesParObjet.size(), 2u) << run("pdfimages -list " + quoted(joined)).out;
    for (const auto& [objet, p] : pagesParObjet)
        EXPECT_EQ(p, (std::set<int>{2, 5})) << objet;
    EXPECT_NE(run("pdftotext " + quoted(joined) + " -").out.find("Page 3 sur 3"), std::string::npos);
}

namespace {

// How much a join of `parts` grows the resident memory at its peak, in KiB:
// measured in a child process, which starts with its parent's resident
// pages; -1 when it cannot be measured.
long joinPeakGrowthKiB(bool (*join)(const std::vector<std::filesystem::path>&, const std::filesystem::path&, int&, std::string&),
                       const std::vector<std::filesystem::path>& parts, const std::filesystem::path& target)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        struct rusage before {
        }, after{};
        ::getrusage(RUSAGE_SELF, &before);
        int pages = 0;
        std::string error;
        const bool joined = join(parts, target, pages, error);
        ::getrusage(RUSAGE_SELF, &after);
        const long growth = joined ? after.ru_maxrss - before.ru_maxrss : -1;
        const bool told = ::write(pipeFds[1], &growth, sizeof growth) == static_cast<ssize_t>(sizeof growth);
        ::_exit(told ? 0 : 1);
    }
    ::close(pipeFds[1]);
    long growth = -1;
    if (child < 0 || ::read(pipeFds[0], &growth, sizeof growth) != static_cast<ssize_t>(sizeof growth))
        growth = -1;
    ::close(pipeFds[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return growth;
}

} // namespace

// Joining many parts takes about the memory of joining a few: each part's
// objects are written and let go before the next part is read. The join in
// one document grows with the pages (which shows the measure sees it).
TEST(PdfSlices, AJoinOfManyPartsTakesTheMemoryOfAJoinOfAFew)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps what is freed";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator keeps what is freed";
#endif
#endif
    IFC_REQUIRE_TOOL("pdftotext");
    TempDir dir;
    const auto part = partFile(dir.path(), "partie.pdf", document(150));
    // Both past the output's buffer.
    const std::vector<std::filesystem::path> few(8, part), many(40, part);
    const auto target = dir.path() / "joined.pdf";
    const long streamedFew = joinPeakGrowthKiB(&joinPdfFiles, few, target);
    const long heldFew = joinPeakGrowthKiB(&joinPdfFilesInOneDocument, few, target);
    const long heldMany = joinPeakGrowthKiB(&joinPdfFilesInOneDocument, many, target);
    const long streamedMany = joinPeakGrowthKiB(&joinPdfFiles, many, target);
    std::printf("peak growth, 1200 and 6000 pages: streamed %ld and %ld KiB, in one document %ld and %ld KiB\n", streamedFew,
                streamedMany, heldFew, heldMany);
    ASSERT_GE(streamedFew, 0);
    ASSERT_GE(streamedMany, 0);
    ASSERT_GE(heldFew, 0);
    ASSERT_GE(heldMany, 0);
    // 4,800 pages more: about 10 KiB a page in one document; streamed, the
    // objects' offsets.
    EXPECT_GT(heldMany - heldFew, 20 * 1024);
    EXPECT_LT(streamedMany - streamedFew, 2 * 1024);
    // The last file written is whole.
    const Output text = run("pdftotext -f 6000 -l 6000 " + quoted(target) + " -");
    EXPECT_EQ(text.err, "");
    EXPECT_NE(text.out.find("Page 150 sur 150"), std::string::npos);
}

namespace {

// The entries of a folder, sorted.
std::vector<std::string> entries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The pages pdfinfo reads in a file; -1 when it finds no whole PDF there.
int pdfinfoPages(const std::filesystem::path& file)
{
    const Output info = run("pdfinfo " + quoted(file));
    if (!info.err.empty())
        return -1;
    const std::string pages = field(info.out, "Pages");
    return pages == "?" ? -1 : std::stoi(pages);
}

constexpr int kKilledPages = 1500;

} // namespace

// A save that fails midway, in the file's folder or in the temporary folder
// where the slices are written, leaves the study saved before as it was,
// and no temporary file beside it.
TEST(PdfSlices, AFailedSaveLeavesTheOldFileWhole)
{
    IFC_REQUIRE_TOOL("pdfinfo");
    TempDir dir;
    const auto file = dir.path() / "etude.pdf";
    const auto reference = dir.path() / "reference.pdf";
    std::string err;
    ASSERT_TRUE(writePdfInSlices(document(5), file, err, {}, 1)) << err;
    const std::string old = readFile(file);
    const RecordedDocument d = document(60);
    ASSERT_TRUE(writePdfInSlices(d, reference, err, {}, 3)) << err;
    const unsigned long long size = std::filesystem::file_size(reference);
    const std::string here = "dans le dossier « " + dir.path().string() + " » : ";
    const struct {
        int slices;
        unsigned long long limit;
        std::string message;
    } cases[] = {
        {1, size / 2, "Impossible d'enregistrer le fichier PDF « etude.pdf » " + here},
        // Each slice fits, the joined file does not.
        {3, size * 9 / 10, "Impossible d'enregistrer le fichier PDF « etude.pdf » " + here},
        {3, 2048, "dans le dossier temporaire"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        {
            const LimiteTailleFichiers limit(c.limit);
            EXPECT_FALSE(writePdfInSlices(d, file, err, {}, c.slices));
        }
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_TRUE(readFile(file) == old);
        EXPECT_EQ(pdfinfoPages(file), 5);
        EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"etude.pdf", "reference.pdf"}));
    }
    // Saved again, the file is the new one, whole.
    ASSERT_TRUE(writePdfInSlices(d, file, err, {}, 3)) << err;
    EXPECT_EQ(pdfinfoPages(file), 60);
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"etude.pdf", "reference.pdf"}));
}

// A save killed while its file is written leaves the study saved before,
// whole, under its name; the next save removes what the killed one left.
// The test starts itself again as the save to kill.
TEST(PdfSlices, AKilledSaveLeavesTheOldFileWhole)
{
    if (const char* target = std::getenv("IFC_PDF_A_TUER")) {
        std::string err;
        writePdfInSlices(document(kKilledPages), target, err, {}, std::atoi(std::getenv("IFC_PDF_TRANCHES")));
        return;
    }
    IFC_REQUIRE_TOOL("pdfinfo");
    TempDir dir;
    const auto file = dir.path() / "etude.pdf";
    const auto temp = dir.path() / "tmp";
    std::filesystem::create_directory(temp);
    std::string err;
    ASSERT_TRUE(writePdfInSlices(document(5), file, err, {}, 1)) << err;
    std::string old = readFile(file);

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=PdfSlices.AKilledSaveLeavesTheOldFileWhole";
    int killed = 0;
    const struct {
        int slices;
        std::uintmax_t bytes; // the temporary file's size when the save is killed
    } rounds[] = {{1, 1}, {1, 1 << 20}, {4, 1}};
    for (const auto& r : rounds) {
        SCOPED_TRACE(std::to_string(r.slices) + " slices, " + std::to_string(r.bytes) + " bytes");
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "TMPDIR=", 7) != 0)
                env.emplace_back(*e);
        env.push_back("IFC_PDF_A_TUER=" + file.string());
        env.push_back("IFC_PDF_TRANCHES=" + std::to_string(r.slices));
        env.push_back("TMPDIR=" + temp.string()); // the slices of a killed save stay in the test's folder
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        struct stat before { };
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, self.c_str(), &quiet, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&quiet);
        ASSERT_EQ(spawned, 0);
        bool ended = false;
        while (!ended) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                ended = true; // saved before it could be killed
                break;
            }
            std::error_code ec;
            for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(dir.path(), ec)) {
                const std::string name = e.path().filename().string();
                // Its temporary file has grown, or the file itself is being
                // written (by a writer that writes it in place).
                struct stat now { };
                const bool touched = name == "etude.pdf"
                    && (::stat(e.path().c_str(), &now) != 0 || now.st_ino != before.st_ino
                        || static_cast<std::uintmax_t>(now.st_size) != old.size());
                if (touched
                    || (platform::estTemporaireDe(name, file) && std::filesystem::file_size(e.path(), ec) >= r.bytes
                        && !ec)) {
                    kill(child, SIGKILL);
                    waitpid(child, &status, 0);
                    ++killed;
                    ended = true;
                    break;
                }
            }
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The old file or the new one, whole; never a part of one.
        const int pages = pdfinfoPages(file);
        if (pages == kKilledPages) {
            ASSERT_TRUE(writePdfInSlices(document(5), file, err, {}, 1)) << err;
            old = readFile(file);
        } else {
            EXPECT_EQ(pages, 5);
            EXPECT_TRUE(readFile(file) == old);
        }
    }
    EXPECT_GE(killed, 1);
    ASSERT_TRUE(writePdfInSlices(document(7), file, err, {}, 3)) << err;
    EXPECT_EQ(pdfinfoPages(file), 7);
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"etude.pdf", "tmp"}));
}
