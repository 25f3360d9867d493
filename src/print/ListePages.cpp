/*
 * Works on the flat list of entries, where a header is followed by its document's lines and
 * chapters exist only as runs of neighbouring pages. Ticks spread along those runs, and the
 * selection string is rebuilt by walking them again. Both sides compare titles through the same
 * normalised text, so they must keep sharing it.
 */
#include "print/ListePages.h"

#include "platform/text/Encodage.h"
#include "services/Conversions.h"

std::string TexteComparaison(const std::string& texte)
{
    // Titles that differ only after the 100th character count as equal.
    return CoupeCaracteres(NettoieChaine(texte, 3), 100);
}

std::string ReconstruitSelection(const std::vector<EntreePage>& entrees, int document, const std::string& code)
{
    constexpr int kChamps = 64;
    // Indexed by field number from 1; one spare place lets index 64 be read.
    std::vector<const char*> drapeaux(kChamps + 1, "N");
    int k = 1;
    bool present = false;
    bool premier = true;
    std::string precedent;
    int chapitre = 0;
    for (const EntreePage& e : entrees) {
        if (e.Page.Document != document || !e.Disponible)
            continue;
        present = true;
        // A header proves the document is present but gives no flag.
        if (e.Entete || e.Page.Chapitre == 0 || e.Page.Page == 0)
            continue;
        const std::string texte = TexteComparaison(e.Texte);
        // The first flag lands in field 3 and the last possible one in field 63; later chapters
        // get none.
        if ((premier || texte != precedent || e.Page.Chapitre != chapitre) && k + 2 < kChamps) {
            drapeaux[static_cast<size_t>(k + 2)] = e.Coche ? "O" : "N";
            ++k;
        }
        premier = false;
        precedent = texte;
        chapitre = e.Page.Chapitre;
    }
    if (!present)
        return {};
    std::string selection = code + ",1,";
    // Field k + 2 is one past the last flag and still holds "N": a ticked then an unticked chapter
    // leave k at 3, giving "O,N,N," after the "1,".
    for (int i = 3; i <= k + 2; ++i)
        selection += std::string(drapeaux[static_cast<size_t>(i)]) + ",";
    return selection;
}

void TListePages::Coche(size_t index, bool etat)
{
    if (index >= Entrees.size() || !Entrees[index].Disponible)
        return;
    Entrees[index].Coche = etat;
    if (Entrees[index].Entete) {
        // The next header ends the document.
        for (size_t i = index + 1; i < Entrees.size() && !Entrees[i].Entete; ++i)
            if (Entrees[i].Disponible)
                Entrees[i].Coche = etat;
        return;
    }
    const std::string titre = TexteComparaison(Entrees[index].Texte);
    const int chapitre = Entrees[index].Page.Chapitre;
    const auto memeChapitre = [&](size_t i) {
        return estPage(i) && Entrees[i].Page.Chapitre == chapitre && TexteComparaison(Entrees[i].Texte) == titre;
    };
    // Stops at the first entry that is not of the chapter, so a later run with the same title
    // keeps its ticks.
    for (size_t i = index + 1; i < Entrees.size() && memeChapitre(i); ++i)
        Entrees[i].Coche = etat;
    // The index drops before the test: from 2 it visits 1, then 0, and the unsigned value never
    // indexes out of range.
    for (size_t i = index; i-- > 0 && memeChapitre(i);)
        Entrees[i].Coche = etat;
}

void TListePages::Bascule(size_t index)
{
    if (index < Entrees.size())
        Coche(index, !Entrees[index].Coche);
}

void TListePages::CocheGroupe(size_t index, bool etat)
{
    if (index < Entrees.size() && Entrees[index].Entete)
        Coche(index, etat);
}

void TListePages::CocheTout(bool etat)
{
    for (EntreePage& e : Entrees)
        if (e.Disponible)
            e.Coche = etat;
}

int TListePages::NombrePages() const
{
    int n = 0;
    for (size_t i = 0; i < Entrees.size(); ++i)
        n += estPage(i);
    return n;
}

int TListePages::PagesCochees() const
{
    int n = 0;
    for (size_t i = 0; i < Entrees.size(); ++i)
        n += estPage(i) && Entrees[i].Coche;
    return n;
}

std::string TListePages::LibelleNbPages() const
{
    return "     Les pages (" + std::to_string(PagesCochees()) + " sur " + std::to_string(NombrePages()) + ")"
        + std::string(19, ' ');
}

int TListePages::IndexPageNumero(int n) const
{
    // Only page entries lower n, so n = 2 stops at the second; zero or less finds nothing.
    for (size_t i = 0; i < Entrees.size(); ++i)
        if (estPage(i) && --n == 0)
            return static_cast<int>(i);
    return -1;
}

int TListePages::IndexDePage(int page) const
{
    for (size_t i = 0; i < Entrees.size(); ++i)
        if (estPage(i) && Entrees[i].Page.Page == page)
            return static_cast<int>(i);
    return -1;
}

int TListePages::PageAffichee(size_t index) const
{
    if (index >= Entrees.size())
        return 0;
    // An unavailable line also takes the page of the entry after it; the last entry gives 0.
    if (Entrees[index].Entete || !Entrees[index].Disponible)
        return index + 1 < Entrees.size() ? Entrees[index + 1].Page.Page : 0;
    return Entrees[index].Page.Page;
}
