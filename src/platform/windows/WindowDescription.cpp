/*
 * Turns a window's JSON file into a WindowDescription. The load finds the file by name, parses it,
 * then fills the title, fields, actions, keys, states, events and grid from the root object
 * through small readers that take one key at a time. The scalar readers let an absent or mistyped
 * key fall back to an empty or default value, while a wrongly typed element inside a list of texts
 * throws. Failures raised while parsing or filling end as one WindowRuntimeStop that carries the
 * file's path, so a caller gets a complete description, nullopt or that exception.
 */
#include "platform/windows/WindowDescription.h"

#include "platform/windows/WindowNames.h"
#include "platform/windows/WindowRuntime.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

// The JSON reader's syntax error in French: where it stopped. Its own text
// is English.
std::string erreurSyntaxe(const nlohmann::json::parse_error& e)
{
    const std::string quoi = e.what();
    const size_t ligne = quoi.find(" at line ");
    // Kept when the message has no line and column in the expected form.
    std::string ou = "à l'octet " + std::to_string(e.byte);
    if (ligne != std::string::npos) {
        const size_t debut = ligne + 9;
        const size_t virgule = quoi.find(", column ", debut);
        const size_t fin = virgule == std::string::npos ? std::string::npos : quoi.find(':', virgule);
        if (fin != std::string::npos)
            ou = "ligne " + quoi.substr(debut, virgule - debut) + ", colonne " + quoi.substr(virgule + 9, fin - virgule - 9);
    }
    return "erreur de syntaxe JSON " + ou;
}

// An absent key and a value that is not a string both give an empty text, so a number written
// where a text belongs is dropped without an error.
std::string texte(const nlohmann::json& objet, const char* cle)
{
    const auto it = objet.find(cle);
    return it != objet.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Gives 0 for an absent key or a non-integer, even 2.0; for row and col, 0 means no place in the
// grid.
int entier(const nlohmann::json& objet, const char* cle)
{
    const auto it = objet.find(cle);
    return it != objet.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// Stricter than texte: an element that is not a string throws, and loadWindowDescription reports
// it. A bare string iterates as a single element, so "when": "DOSSIER" reads like ["DOSSIER"].
std::vector<std::string> textes(const nlohmann::json& objet, const char* cle)
{
    std::vector<std::string> out;
    if (const auto it = objet.find(cle); it != objet.end())
        for (const auto& t : *it)
            out.push_back(t.get<std::string>());
    return out;
}

std::vector<WindowAction> actions(const nlohmann::json& racine, const char* cle)
{
    std::vector<WindowAction> out;
    const auto it = racine.find(cle);
    if (it == racine.end())
        return out;
    // The values are positional and must follow the order of WindowAction's members; most are
    // strings, so a swap would still compile.
    for (const auto& a : *it)
        out.push_back({texte(a, "label"), texte(a, "code"), texte(a, "name"), texte(a, "group"), texte(a, "key"),
                       textes(a, "when"), texte(a, "needs")});
    return out;
}

WindowField champ(const nlohmann::json& f)
{
    WindowField c;
    c.name = texte(f, "name");
    c.kind = texte(f, "kind");
    c.label = texte(f, "label");
    c.columns = textes(f, "columns");
    c.headers = textes(f, "headers");
    // An item is either a plain string or an object with a code and a label. The string form
    // leaves the code empty, which makes the field take the line number.
    if (const auto it = f.find("items"); it != f.end()) {
        for (const auto& item : *it) {
            if (item.is_string())
                c.items.push_back({{}, item.get<std::string>()});
            else
                c.items.push_back({texte(item, "code"), texte(item, "label")});
        }
    }
    c.change = texte(f, "change");
    c.exit = texte(f, "exit");
    c.activate = texte(f, "activate");
    c.group = texte(f, "group");
    c.row = entier(f, "row");
    c.col = entier(f, "col");
    if (const auto it = f.find("readonly"); it != f.end() && it->is_boolean())
        c.readOnly = it->get<bool>();
    if (const auto it = f.find("multi"); it != f.end() && it->is_boolean())
        c.multi = it->get<bool>();
    if (const auto it = f.find("editable"); it != f.end() && it->is_boolean())
        c.editable = it->get<bool>();
    if (const auto it = f.find("fixedRows"); it != f.end() && it->is_boolean())
        c.fixedRows = it->get<bool>();
    c.when = textes(f, "when");
    // The limits stay unset rather than 0 when absent, so that a real limit of 0 can be told from
    // no limit.
    if (const auto it = f.find("min"); it != f.end() && it->is_number())
        c.minimum = it->get<double>();
    if (const auto it = f.find("max"); it != f.end() && it->is_number())
        c.maximum = it->get<double>();
    c.fixed = textes(f, "fixed");
    c.follows = texte(f, "follows");
    // A negative or fractional number is ignored, and only the low 24 bits are kept: 16777471
    // (0x10000FF) becomes 255, pure red.
    if (const auto it = f.find("color"); it != f.end() && it->is_number_unsigned())
        c.color = it->get<uint32_t>() & 0xFFFFFFu;
    return c;
}

} // namespace

// The first match wins when two fields share a name. The pointer leads into the fields vector, so
// it must not outlive the description or a change to that vector.
const WindowField* WindowDescription::field(std::string_view name) const
{
    for (const WindowField& f : fields)
        if (memeNom(f.name, name))
            return &f;
    return nullptr;
}

std::optional<WindowDescription> loadWindowDescription(const std::filesystem::path& folder, const std::string& code)
{
    // The code becomes a file name inside the folder, so one that is empty or holds a separator or
    // ".." counts as having no description.
    if (code.empty() || code.find_first_of("/\\") != std::string::npos || code.find("..") != std::string::npos)
        return std::nullopt;
    // Window codes are upper-cased by the gateway; the file may be named in any case.
    std::filesystem::path chemin;
    // With the error code, a folder that cannot be opened gives an empty listing, hence nullopt,
    // instead of an exception.
    std::error_code ec;
    for (const auto& entree : std::filesystem::directory_iterator(folder, ec)) {
        const std::string nom = entree.path().filename().string();
        if (memeNom(nom, code + ".json")) {
            chemin = entree.path();
            break;
        }
    }
    if (chemin.empty())
        return std::nullopt;

    // A file that is found but cannot be opened reads as empty input, which the parser rejects: it
    // ends in WindowRuntimeStop, not in nullopt.
    std::ifstream in(chemin, std::ios::binary);
    WindowDescription d;
    d.code = code;
    try {
        const nlohmann::json racine = nlohmann::json::parse(in);
        // Without this check an array or a number at the root would pass as a description with
        // nothing in it, since the readers find no key there.
        if (!racine.is_object())
            throw std::runtime_error("un objet JSON est attendu");
        d.title = texte(racine, "title");
        d.modified = texte(racine, "modified");
        if (const auto it = racine.find("fields"); it != racine.end())
            for (const auto& f : *it)
                d.fields.push_back(champ(f));
        d.buttons = actions(racine, "buttons");
        d.menu = actions(racine, "menu");
        if (const auto it = racine.find("keys"); it != racine.end())
            for (const auto& k : *it)
                d.keys.push_back({texte(k, "key"), texte(k, "code")});
        // The library keeps an object's keys sorted, so the states come in name order, not in the
        // file's; the same holds for an event's "set".
        if (const auto it = racine.find("states"); it != racine.end())
            for (const auto& [nom, mode] : it->items())
                d.states.emplace_back(nom, mode.get<std::string>());
        if (const auto it = racine.find("events"); it != racine.end())
            for (const auto& e : *it) {
                // Positional as well: the empty places stand for set, close and the rank and red
                // members, filled below. A member added to WindowEvent must find its place here
                // too.
                WindowEvent ev{texte(e, "name"), texte(e, "join"), texte(e, "into"), texte(e, "sort"), {}, texte(e, "page"), false, {}, {}, {}, {}, {}};
                if (const auto s = e.find("set"); s != e.end())
                    for (const auto& [nom, valeur] : s->items())
                        ev.set.emplace_back(nom, valeur.get<std::string>());
                if (const auto c = e.find("close"); c != e.end() && c->is_boolean())
                    ev.close = c->get<bool>();
                if (const auto r = e.find("rank"); r != e.end() && r->is_object()) {
                    ev.rankList = texte(*r, "list");
                    ev.rankSuffix = texte(*r, "suffix");
                    ev.rankField = texte(*r, "field");
                }
                if (const auto r = e.find("red"); r != e.end() && r->is_object()) {
                    ev.redList = texte(*r, "list");
                    ev.redField = texte(*r, "field");
                }
                d.events.push_back(std::move(ev));
            }
        if (const auto it = racine.find("grid"); it != racine.end()) {
            d.gridRows = textes(*it, "rows");
            d.gridColumns = textes(*it, "columns");
        }
    } catch (const nlohmann::json::parse_error& e) {
        // The handlers go from the most derived type to the most general; in another order the
        // syntax position would be lost.
        throw WindowRuntimeStop("Description de fenêtre illisible " + chemin.string() + " : " + erreurSyntaxe(e));
    } catch (const nlohmann::json::exception&) {
        // Reached by a value of the wrong type, such as "columns": [1].
        throw WindowRuntimeStop("Description de fenêtre illisible " + chemin.string()
                                + " : une valeur n'est pas de la forme attendue (texte, nombre, liste ou objet)");
    } catch (const std::exception& e) {
        throw WindowRuntimeStop("Description de fenêtre illisible " + chemin.string() + " : " + e.what());
    }
    return d;
}
