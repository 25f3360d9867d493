#include "platform/page/PdfJoin.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <system_error>
#include <thread>

namespace platform::page {

namespace {

constexpr int kMaxDepth = 64;
constexpr size_t kMaxObjects = 10'000'000;

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
        || c == '%';
}

struct Token {
    enum Type { End,
                DictOpen,
                DictClose,
                ArrayOpen,
                ArrayClose,
                Name,
                String,
                Regular,
                Bad } type
        = End;
    size_t begin = 0;
    size_t end = 0;
};

// Tokens of the text between two limits; stream data is never handed to it.
class Lexer {
public:
    Lexer(std::string_view src, size_t pos, size_t limit)
        : src_(src)
        , pos_(pos)
        , limit_(std::min(limit, src.size()))
    {
    }

    size_t pos() const { return pos_; }
    void seek(size_t pos) { pos_ = pos; }

    void skipSpace()
    {
        while (pos_ < limit_) {
            if (isSpace(src_[pos_])) {
                ++pos_;
            } else if (src_[pos_] == '%') {
                while (pos_ < limit_ && src_[pos_] != '\n' && src_[pos_] != '\r')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    Token next()
    {
        skipSpace();
        Token t;
        t.begin = pos_;
        if (pos_ >= limit_) {
            t.end = pos_;
            return t;
        }
        const char c = src_[pos_];
        if (c == '<' && pos_ + 1 < limit_ && src_[pos_ + 1] == '<') {
            pos_ += 2;
            t.type = Token::DictOpen;
        } else if (c == '>' && pos_ + 1 < limit_ && src_[pos_ + 1] == '>') {
            pos_ += 2;
            t.type = Token::DictClose;
        } else if (c == '[') {
            ++pos_;
            t.type = Token::ArrayOpen;
        } else if (c == ']') {
            ++pos_;
            t.type = Token::ArrayClose;
        } else if (c == '/') {
            ++pos_;
            while (pos_ < limit_ && !isSpace(src_[pos_]) && !isDelimiter(src_[pos_]))
                ++pos_;
            t.type = Token::Name;
        } else if (c == '(') {
            t.type = literalString() ? Token::String : Token::Bad;
        } else if (c == '<') {
            ++pos_;
            while (pos_ < limit_ && (std::isxdigit(static_cast<unsigned char>(src_[pos_])) || isSpace(src_[pos_])))
                ++pos_;
            if (pos_ < limit_ && src_[pos_] == '>') {
                ++pos_;
                t.type = Token::String;
            } else {
                t.type = Token::Bad;
            }
        } else if (isDelimiter(c)) {
            t.type = Token::Bad;
        } else {
            while (pos_ < limit_ && !isSpace(src_[pos_]) && !isDelimiter(src_[pos_]))
                ++pos_;
            t.type = Token::Regular;
        }
        t.end = pos_;
        return t;
    }

    std::string_view text(const Token& t) const { return src_.substr(t.begin, t.end - t.begin); }

private:
    bool literalString()
    {
        int depth = 0;
        while (pos_ < limit_) {
            const char c = src_[pos_++];
            if (c == '\\') {
                ++pos_;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0)
                    return pos_ <= limit_;
            }
        }
        return false;
    }

    std::string_view src_;
    size_t pos_;
    size_t limit_;
};

std::optional<long long> integer(std::string_view s)
{
    long long v = 0;
    const char* first = s.data();
    if (!s.empty() && s.front() == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || first == s.data() + s.size())
        return std::nullopt;
    return v;
}

bool isNumber(std::string_view s)
{
    size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    bool digit = false, dot = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            digit = true;
        else if (s[i] == '.' && !dot)
            dot = true;
        else
            return false;
    }
    return digit;
}

// A parsed value with its place in the source, so that it can be copied with
// only its references changed.
struct Value {
    enum Kind { Null,
                Bool,
                Integer,
                Real,
                Name,
                String,
                Array,
                Dict,
                Ref } kind
        = Null;
    size_t begin = 0;
    size_t end = 0;
    long long number = 0; // Integer; object number of a Ref
    std::string_view text; // Name (with its slash), String
    std::vector<Value> items; // Array: values; Dict: key, value, key, value...

    const Value* get(std::string_view key) const
    {
        if (kind != Dict)
            return nullptr;
        for (size_t i = 0; i + 1 < items.size(); i += 2)
            if (items[i].text.substr(1) == key)
                return &items[i + 1];
        return nullptr;
    }
    bool isName(std::string_view name) const { return kind == Name && text.substr(1) == name; }
};

bool parseValue(Lexer& lx, const Token& first, Value& out, int depth)
{
    if (depth > kMaxDepth)
        return false;
    out.begin = first.begin;
    out.end = first.end;
    switch (first.type) {
    case Token::Name:
        out.kind = Value::Name;
        out.text = lx.text(first);
        return true;
    case Token::String:
        out.kind = Value::String;
        out.text = lx.text(first);
        return true;
    case Token::ArrayOpen:
    case Token::DictOpen: {
        const bool dict = first.type == Token::DictOpen;
        out.kind = dict ? Value::Dict : Value::Array;
        for (;;) {
            const Token t = lx.next();
            if (t.type == (dict ? Token::DictClose : Token::ArrayClose)) {
                out.end = t.end;
                return !dict || out.items.size() % 2 == 0;
            }
            if (t.type == Token::End || t.type == Token::Bad)
                return false;
            if (dict && out.items.size() % 2 == 0 && t.type != Token::Name)
                return false;
            Value item;
            if (!parseValue(lx, t, item, depth + 1))
                return false;
            out.items.push_back(std::move(item));
        }
    }
    case Token::Regular: {
        const std::string_view s = lx.text(first);
        if (s == "true" || s == "false") {
            out.kind = Value::Bool;
            return true;
        }
        if (s == "null")
            return true;
        if (!isNumber(s))
            return false;
        const std::optional<long long> n = integer(s);
        if (!n) {
            out.kind = Value::Real;
            return true;
        }
        out.kind = Value::Integer;
        out.number = *n;
        // "n 0 R" is a reference.
        const size_t back = lx.pos();
        const Token generation = lx.next();
        if (generation.type == Token::Regular && integer(lx.text(generation))) {
            const Token r = lx.next();
            if (r.type == Token::Regular && lx.text(r) == "R") {
                if (*n <= 0 || *integer(lx.text(generation)) != 0)
                    return false;
                out.kind = Value::Ref;
                out.end = r.end;
                return true;
            }
        }
        lx.seek(back);
        return true;
    }
    default:
        return false;
    }
}

void collectRefs(const Value& v, std::vector<const Value*>& refs)
{
    if (v.kind == Value::Ref)
        refs.push_back(&v);
    for (const Value& item : v.items)
        collectRefs(item, refs);
}

struct Object {
    size_t offset = 0; // 0: absent
    size_t end = 0; // where the next object starts
    bool parsed = false;
    size_t valueBegin = 0; // just after "n 0 obj"
    Value value;
    bool stream = false;
    size_t data = 0; // a stream's data and its length
    size_t dataSize = 0;
};

class Part {
public:
    Part(std::string_view src, size_t index)
        : src_(src)
        , index_(index)
    {
    }

    bool read(std::string& error)
    {
        if (!readXref(error) || !readTrailer(error) || !readPages(error))
            return false;
        // Every object is read, those left out too: a part is taken whole or not at all.
        const Object* o = nullptr;
        for (size_t n = 1; n < objects_.size(); ++n)
            if (objects_[n].offset != 0 && !object(static_cast<long long>(n), o, error))
                return false;
        return true;
    }

    bool object(long long number, const Object*& out, std::string& error)
    {
        if (number <= 0 || number >= static_cast<long long>(objects_.size()) || objects_[number].offset == 0)
            return fail(error, "référence à l'objet absent " + std::to_string(number));
        Object& o = objects_[number];
        if (!o.parsed && !parse(number, o, error))
            return false;
        out = &o;
        return true;
    }

    std::string_view src() const { return src_; }
    size_t size() const { return objects_.size(); }
    size_t offsetOf(long long number) const { return objects_[number].offset; }
    size_t headerEnd() const { return firstObject_; }
    long long info() const { return info_; }
    long long root() const { return root_; }
    long long tree() const { return tree_; }
    const std::vector<long long>& kids() const { return kids_; }
    const Object& treeObject() const { return objects_[tree_]; }

    bool fail(std::string& error, const std::string& what) const
    {
        error = "partie " + std::to_string(index_ + 1) + " : " + what;
        return false;
    }

private:
    bool readXref(std::string& error)
    {
        if (!src_.starts_with("%PDF-"))
            return fail(error, "en-tête PDF absent");
        const size_t tail = src_.size() > 1024 ? src_.size() - 1024 : 0;
        const size_t at = src_.rfind("startxref");
        if (at == std::string_view::npos || at < tail)
            return fail(error, "« startxref » absent");
        Lexer lx(src_, at + 9, src_.size());
        const Token t = lx.next();
        const std::optional<long long> xref = t.type == Token::Regular ? integer(lx.text(t)) : std::nullopt;
        if (!xref || *xref <= 0 || static_cast<size_t>(*xref) >= at)
            return fail(error, "position de la table des objets invalide");
        size_t eof = t.end;
        while (eof < src_.size() && isSpace(src_[eof]))
            ++eof;
        if (src_.substr(eof, 5) != "%%EOF")
            return fail(error, "fin de fichier « %%EOF » absente");
        xref_ = static_cast<size_t>(*xref);

        Lexer x(src_, xref_, at);
        Token k = x.next();
        if (k.type != Token::Regular || x.text(k) != "xref")
            return fail(error, "table des objets absente à la position indiquée");
        const Token first = x.next();
        const Token count = x.next();
        const std::optional<long long> f = first.type == Token::Regular ? integer(x.text(first)) : std::nullopt;
        const std::optional<long long> n = count.type == Token::Regular ? integer(x.text(count)) : std::nullopt;
        if (!f || !n || *f != 0 || *n < 1 || static_cast<size_t>(*n) > kMaxObjects)
            return fail(error, "table des objets : une seule section depuis l'objet 0 attendue");
        // The entries: 20 bytes each, after the end of the section's line.
        size_t pos = count.end;
        if (pos < src_.size() && src_[pos] == '\r')
            ++pos;
        if (pos < src_.size() && src_[pos] == '\n')
            ++pos;
        const size_t entries = static_cast<size_t>(*n);
        if (pos + entries * 20 > at)
            return fail(error, "table des objets tronquée");
        objects_.assign(entries, {});
        std::vector<std::pair<size_t, long long>> order;
        for (size_t i = 0; i < entries; ++i) {
            const std::string_view e = src_.substr(pos + i * 20, 20);
            const std::optional<long long> offset = integer(e.substr(0, 10));
            const std::optional<long long> generation = integer(e.substr(11, 5));
            if (!offset || !generation || e[10] != ' ' || e[16] != ' ' || (e[17] != 'n' && e[17] != 'f')
                || !isSpace(e[18]) || !isSpace(e[19]))
                return fail(error, "entrée " + std::to_string(i) + " de la table des objets illisible");
            if (i == 0 || e[17] == 'f') {
                if (i == 0 && e[17] != 'f')
                    return fail(error, "l'objet 0 doit être libre");
                continue;
            }
            if (*generation != 0 || *offset <= 0 || static_cast<size_t>(*offset) >= xref_)
                return fail(error, "entrée " + std::to_string(i) + " de la table des objets hors du fichier");
            objects_[i].offset = static_cast<size_t>(*offset);
            order.emplace_back(objects_[i].offset, static_cast<long long>(i));
        }
        if (order.empty())
            return fail(error, "aucun objet");
        std::sort(order.begin(), order.end());
        for (size_t i = 0; i < order.size(); ++i) {
            if (i + 1 < order.size() && order[i + 1].first == order[i].first)
                return fail(error, "deux objets à la même position");
            objects_[order[i].second].end = i + 1 < order.size() ? order[i + 1].first : xref_;
        }
        firstObject_ = order.front().first;
        trailer_ = pos + entries * 20;
        trailerEnd_ = at;
        return true;
    }

    bool readTrailer(std::string& error)
    {
        Lexer lx(src_, trailer_, trailerEnd_);
        const Token k = lx.next();
        if (k.type != Token::Regular || lx.text(k) != "trailer")
            return fail(error, "« trailer » absent après la table des objets");
        Value dict;
        if (!parseValue(lx, lx.next(), dict, 0) || dict.kind != Value::Dict || lx.next().type != Token::End)
            return fail(error, "dictionnaire final illisible");
        for (size_t i = 0; i < dict.items.size(); i += 2) {
            const std::string_view key = dict.items[i].text.substr(1);
            if (key != "Size" && key != "Root" && key != "Info")
                return fail(error, "entrée « " + std::string(key) + " » inattendue dans le dictionnaire final");
        }
        const Value* size = dict.get("Size");
        const Value* root = dict.get("Root");
        const Value* info = dict.get("Info");
        if (!size || size->kind != Value::Integer || size->number != static_cast<long long>(objects_.size()))
            return fail(error, "nombre d'objets (/Size) différent de la table");
        if (!root || root->kind != Value::Ref || (info && info->kind != Value::Ref))
            return fail(error, "catalogue ou informations du document mal désignés");
        root_ = root->number;
        info_ = info ? info->number : 0;
        return true;
    }

    bool readPages(std::string& error)
    {
        const Object* catalog = nullptr;
        if (!object(root_, catalog, error))
            return false;
        const Value& c = catalog->value;
        if (catalog->stream || !c.get("Type") || !c.get("Type")->isName("Catalog"))
            return fail(error, "catalogue attendu");
        for (size_t i = 0; i < c.items.size(); i += 2)
            if (!c.items[i].isName("Type") && !c.items[i].isName("Pages"))
                return fail(error, "entrée « " + std::string(c.items[i].text) + " » inattendue dans le catalogue");
        const Value* pages = c.get("Pages");
        if (!pages || pages->kind != Value::Ref)
            return fail(error, "arbre des pages absent");
        tree_ = pages->number;
        const Object* tree = nullptr;
        if (!object(tree_, tree, error))
            return false;
        const Value& t = tree->value;
        const Value* kids = t.get("Kids");
        const Value* count = t.get("Count");
        if (tree->stream || !t.get("Type") || !t.get("Type")->isName("Pages") || t.get("Parent") || !kids
            || kids->kind != Value::Array || !count || count->kind != Value::Integer
            || count->number != static_cast<long long>(kids->items.size()))
            return fail(error, "arbre des pages non plat ou mal compté");
        for (const Value& kid : kids->items) {
            if (kid.kind != Value::Ref)
                return fail(error, "page mal désignée");
            const Object* page = nullptr;
            if (!object(kid.number, page, error))
                return false;
            const Value* type = page->value.get("Type");
            const Value* parent = page->value.get("Parent");
            if (page->stream || !type || !type->isName("Page") || !parent || parent->kind != Value::Ref
                || parent->number != tree_)
                return fail(error, "objet " + std::to_string(kid.number) + " : page attendue dans l'arbre des pages");
            kids_.push_back(kid.number);
        }
        return true;
    }

    // One object: "n 0 obj", a value, and either "endobj" or a stream whose
    // data is skipped by its length; nothing else before the next object.
    bool parse(long long number, Object& o, std::string& error)
    {
        o.parsed = true; // a length that refers back to its own stream fails below
        const std::string where = "objet " + std::to_string(number) + " : ";
        Lexer lx(src_, o.offset, o.end);
        const Token n = lx.next();
        const Token g = lx.next();
        const Token obj = lx.next();
        if (n.type != Token::Regular || integer(lx.text(n)) != number || g.type != Token::Regular || lx.text(g) != "0"
            || obj.type != Token::Regular || lx.text(obj) != "obj")
            return fail(error, where + "en-tête « " + std::to_string(number) + " 0 obj » absent à sa position");
        o.valueBegin = obj.end;
        if (!parseValue(lx, lx.next(), o.value, 0))
            return fail(error, where + "valeur illisible");
        Token k = lx.next();
        if (k.type == Token::Regular && lx.text(k) == "stream") {
            if (o.value.kind != Value::Dict)
                return fail(error, where + "flux sans dictionnaire");
            size_t data = k.end;
            if (data < o.end && src_[data] == '\r')
                ++data;
            if (data >= o.end || src_[data] != '\n')
                return fail(error, where + "fin de ligne attendue après « stream »");
            ++data;
            const Value* length = o.value.get("Length");
            long long bytes = -1;
            if (length && length->kind == Value::Integer) {
                bytes = length->number;
            } else if (length && length->kind == Value::Ref && length->number != number) {
                const Object* l = nullptr;
                if (!object(length->number, l, error))
                    return false;
                if (!l->stream && l->value.kind == Value::Integer)
                    bytes = l->value.number;
            }
            if (bytes < 0 || static_cast<unsigned long long>(bytes) > o.end - data)
                return fail(error, where + "longueur du flux absente ou hors de l'objet");
            o.data = data;
            o.dataSize = static_cast<size_t>(bytes);
            lx.seek(data + static_cast<size_t>(bytes));
            k = lx.next();
            if (k.type != Token::Regular || lx.text(k) != "endstream")
                return fail(error, where + "« endstream » absent à la fin du flux");
            k = lx.next();
            o.stream = true;
        }
        if (k.type != Token::Regular || lx.text(k) != "endobj")
            return fail(error, where + "« endobj » absent");
        if (lx.next().type != Token::End)
            return fail(error, where + "contenu inattendu après « endobj »");
        return true;
    }

    std::string_view src_;
    size_t index_;
    std::vector<Object> objects_;
    size_t xref_ = 0;
    size_t trailer_ = 0;
    size_t trailerEnd_ = 0;
    size_t firstObject_ = 0;
    long long root_ = 0;
    long long info_ = 0;
    long long tree_ = 0;
    std::vector<long long> kids_;
};

// The joined file goes out in pieces: small ones gathered, large ones (the
// stream data) handed over as they are.
class Sink {
public:
    explicit Sink(const PdfWrite& write)
        : write_(write)
    {
    }

    void append(std::string_view s)
    {
        if (s.size() >= kDirect) {
            flush();
            put(s);
            return;
        }
        buffer_.append(s);
        if (buffer_.size() >= kChunk)
            flush();
    }
    size_t size() const { return done_ + buffer_.size(); }
    bool flush()
    {
        if (!buffer_.empty()) {
            put(buffer_);
            buffer_.clear();
        }
        return ok_;
    }

private:
    static constexpr size_t kDirect = 64 << 10;
    static constexpr size_t kChunk = 1 << 20;

    void put(std::string_view s)
    {
        ok_ = ok_ && write_(s);
        done_ += s.size();
    }

    const PdfWrite& write_;
    std::string buffer_;
    size_t done_ = 0;
    bool ok_ = true;
};

// The source of a value with its references renumbered; a subset font's
// six-letter tag (QPdfWriter's "Q" and five letters of the descriptor's
// number) is made again from the new number, so tags stay unique.
void appendRenumbered(Sink& out, std::string_view src, size_t begin, const Value& value, size_t end,
                      const std::vector<long long>& numbers, long long tree, long long newTree, long long self)
{
    std::vector<std::pair<const Value*, std::string>> edits;
    std::vector<const Value*> refs;
    collectRefs(value, refs);
    for (const Value* r : refs)
        edits.emplace_back(r, std::to_string(r->number == tree ? newTree : numbers[r->number]) + " 0 R");
    const Value* type = value.get("Type");
    const Value* name = value.get("FontName");
    if (type && type->isName("FontDescriptor") && name && name->kind == Value::Name && name->text.size() > 8
        && name->text[1] == 'Q' && name->text[7] == '+'
        && std::all_of(name->text.begin() + 2, name->text.begin() + 7, [](char c) { return c >= 'A' && c <= 'Z'; })) {
        std::string renamed(name->text);
        long long tag = self;
        for (int i = 0; i < 5; ++i) {
            renamed[2 + i] = static_cast<char>('A' + tag % 26);
            tag /= 26;
        }
        edits.emplace_back(name, std::move(renamed));
    }
    std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.first->begin < b.first->begin; });
    size_t at = begin;
    for (const auto& [v, text] : edits) {
        out.append(src.substr(at, v->begin - at));
        out.append(text);
        at = v->end;
    }
    out.append(src.substr(at, end - at));
}

// What makes an image the same as another: its dictionary (its length
// written out) and its data. Only an image that refers to nothing but its
// length qualifies; nullopt for any other object.
std::optional<std::string> imageContent(const Part& p, const Object& o)
{
    const Value* subtype = o.value.get("Subtype");
    if (!o.stream || !subtype || !subtype->isName("Image"))
        return std::nullopt;
    std::vector<const Value*> refs;
    collectRefs(o.value, refs);
    const Value* length = o.value.get("Length");
    if (refs.size() > 1 || (refs.size() == 1 && refs.front() != length))
        return std::nullopt;
    const std::string_view src = p.src();
    std::string content;
    content.reserve(o.value.end - o.value.begin + o.dataSize + 16);
    content.append(src.substr(o.value.begin, length->begin - o.value.begin));
    content.append(std::to_string(o.dataSize));
    content.append(src.substr(length->end, o.value.end - length->end));
    content.push_back('\n');
    content.append(src.substr(o.data, o.dataSize));
    return content;
}

} // namespace

bool joinPdf(const std::vector<std::string_view>& sources, const PdfWrite& write, int& pageCount, std::string& error)
{
    pageCount = 0;
    if (sources.empty()) {
        error = "aucune partie à assembler";
        return false;
    }
    // The parts are read side by side, whole, before anything is written.
    std::vector<Part> parts;
    parts.reserve(sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
        parts.emplace_back(sources[i], i);
    std::vector<std::string> errors(parts.size());
    std::vector<char> read(parts.size(), 0);
    {
        std::vector<std::thread> readers;
        for (size_t i = 1; i < parts.size(); ++i) {
            try {
                readers.emplace_back([&, i] { read[i] = parts[i].read(errors[i]); });
            } catch (const std::system_error&) {
                read[i] = parts[i].read(errors[i]);
            }
        }
        read[0] = parts[0].read(errors[0]);
        for (std::thread& t : readers)
            t.join();
    }
    for (size_t i = 0; i < parts.size(); ++i)
        if (!read[i]) {
            error = errors[i];
            return false;
        }
    // Every page tree must say the same apart from its pages.
    const auto otherEntries = [](const Part& p) {
        std::vector<std::pair<std::string_view, std::string_view>> entries;
        const Value& t = p.treeObject().value;
        for (size_t i = 0; i < t.items.size(); i += 2)
            if (!t.items[i].isName("Kids") && !t.items[i].isName("Count"))
                entries.emplace_back(t.items[i].text,
                                     p.src().substr(t.items[i + 1].begin, t.items[i + 1].end - t.items[i + 1].begin));
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    for (const Part& p : parts)
        if (otherEntries(p) != otherEntries(parts.front()))
            return p.fail(error, "arbre des pages différent de celui de la première partie");

    // The objects kept: the first part's information and catalog, every page
    // and what they refer to; each part's page tree becomes the joined one.
    // An image the same as one met before (each part draws the pictures it
    // shares with the others, a logo on every page) is not kept: its
    // references go to the first one, so the file holds it once.
    std::vector<std::vector<char>> kept(parts.size());
    std::map<std::string, std::pair<size_t, long long>> images; // content -> part, number
    std::vector<std::map<long long, std::pair<size_t, long long>>> sameAs(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        Part& p = parts[i];
        kept[i].assign(p.size(), 0);
        std::vector<long long> todo(p.kids().begin(), p.kids().end());
        if (i == 0) {
            todo.push_back(p.root());
            if (p.info())
                todo.push_back(p.info());
        }
        while (!todo.empty()) {
            const long long n = todo.back();
            todo.pop_back();
            if (n == p.tree() || kept[i][n])
                continue;
            const Object* o = nullptr;
            if (!p.object(n, o, error))
                return false;
            if (sameAs[i].count(n))
                continue;
            if (std::optional<std::string> content = imageContent(p, *o)) {
                const auto [first, added] = images.try_emplace(std::move(*content), i, n);
                if (!added) {
                    sameAs[i][n] = first->second;
                    continue;
                }
            }
            kept[i][n] = 1;
            std::vector<const Value*> refs;
            collectRefs(o->value, refs);
            for (const Value* r : refs) {
                if (r->number <= 0 || r->number >= static_cast<long long>(p.size()) || p.offsetOf(r->number) == 0)
                    return p.fail(error, "référence à l'objet absent " + std::to_string(r->number));
                todo.push_back(r->number);
            }
        }
    }

    // New numbers in the order the objects are written: part after part, each
    // in its own file order.
    std::vector<std::vector<long long>> numbers(parts.size());
    std::vector<std::vector<long long>> order(parts.size());
    long long next = 1;
    for (size_t i = 0; i < parts.size(); ++i) {
        numbers[i].assign(parts[i].size(), 0);
        for (size_t n = 1; n < parts[i].size(); ++n)
            if (kept[i][n])
                order[i].push_back(static_cast<long long>(n));
        std::sort(order[i].begin(), order[i].end(),
                  [&](long long a, long long b) { return parts[i].offsetOf(a) < parts[i].offsetOf(b); });
        for (const long long n : order[i])
            numbers[i][n] = next++;
    }
    for (size_t i = 0; i < parts.size(); ++i)
        for (const auto& [n, first] : sameAs[i])
            numbers[i][n] = numbers[first.first][first.second];
    const long long tree = next++;

    std::vector<size_t> offsets(static_cast<size_t>(next), 0);
    Sink out(write);
    out.append(parts.front().src().substr(0, parts.front().headerEnd()));
    for (size_t i = 0; i < parts.size(); ++i) {
        Part& p = parts[i];
        for (const long long n : order[i]) {
            const Object* o = nullptr;
            p.object(n, o, error);
            offsets[numbers[i][n]] = out.size();
            out.append(std::to_string(numbers[i][n]) + " 0 obj");
            appendRenumbered(out, p.src(), o->valueBegin, o->value, o->end, numbers[i], p.tree(), tree,
                             numbers[i][n]);
        }
    }

    // The joined page tree: the first part's, with every page in order.
    std::string kids = "[\n";
    for (size_t i = 0; i < parts.size(); ++i)
        for (const long long n : parts[i].kids()) {
            kids += std::to_string(numbers[i][n]) + " 0 R\n";
            ++pageCount;
        }
    kids += "]";
    {
        const Part& p = parts.front();
        const Object& t = p.treeObject();
        const Value* kidsValue = t.value.get("Kids");
        const Value* countValue = t.value.get("Count");
        const std::string_view src = p.src();
        const bool kidsFirst = kidsValue->begin < countValue->begin;
        const Value* a = kidsFirst ? kidsValue : countValue;
        const Value* b = kidsFirst ? countValue : kidsValue;
        const std::string count = std::to_string(pageCount);
        offsets[tree] = out.size();
        out.append(std::to_string(tree) + " 0 obj");
        out.append(src.substr(t.valueBegin, a->begin - t.valueBegin));
        out.append(kidsFirst ? kids : count);
        out.append(src.substr(a->end, b->begin - a->end));
        out.append(kidsFirst ? count : kids);
        out.append(src.substr(b->end, t.end - b->end));
    }

    const size_t xref = out.size();
    out.append("xref\n0 " + std::to_string(next) + "\n0000000000 65535 f \n");
    char entry[32];
    for (long long n = 1; n < next; ++n) {
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets[static_cast<size_t>(n)]);
        out.append(entry);
    }
    const Part& first = parts.front();
    out.append("trailer\n<<\n/Size " + std::to_string(next) + " \n");
    if (first.info())
        out.append("/Info " + std::to_string(numbers[0][first.info()]) + " 0 R\n");
    out.append("/Root " + std::to_string(numbers[0][first.root()]) + " 0 R\n>>\nstartxref\n" + std::to_string(xref)
               + " \n%%EOF\n");
    if (!out.flush()) {
        error = "écriture du document assemblé impossible";
        return false;
    }
    return true;
}

} // namespace platform::page
