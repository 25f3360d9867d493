#include "services/dossier/PileFenetres.h"

#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/RoutinesFenetres.h"

std::string PileFenetres;
bool ListeFenetreFermee = false;
bool PileFermee = false;

namespace {

const std::string kPileListe = "LST***,";
constexpr size_t kEntree = 7; // a code of 6 characters and its comma

// Codes are 6 characters wide; a shorter one is blank-filled so that every
// entry keeps its width.
std::string codeFenetre(const std::string& code)
{
    return CompleteChaine(code, 6);
}

// Position (from 1) of the code's entry in the stack, 0 when absent. Only
// whole entries are looked at.
size_t position(const std::string& code)
{
    for (size_t i = 0; i + kEntree <= PileFenetres.size(); i += kEntree)
        if (PileFenetres.compare(i, kEntree, code + ",") == 0)
            return i + 1;
    return 0;
}

} // namespace

void OuvreFenetreListe(const std::string& Nom)
{
    if (!PileFenetres.empty())
        return;
    ExecuteWinDev("Ouvre," + Nom);
    AfficheImageDistributeur();
    AfficheImageEditeur();
    PositionneFenetre();
    PileFenetres = kPileListe;
}

void FermeFenetreListe()
{
    if (PileFenetres == kPileListe) {
        ExecuteWinDev("Ferme");
        ListeFenetreFermee = true;
        PileFenetres.clear();
    } else {
        ListeFenetreFermee = false;
    }
}

void OuvreFenetrePile(const std::string& Nom, const std::string& Code)
{
    const std::string code = codeFenetre(Code);
    if (position(code) == 0) {
        ExecuteWinDev("OUVRE," + Nom);
        PositionneFenetre();
        PileFenetres += code + ",";
    }
    const size_t p = position(code);
    if (p + kEntree >= PileFenetres.size())
        return; // the top entry
    while (PileFenetres.size() >= p + kEntree) {
        ExecuteWinDev("Ferme");
        PileFenetres.erase(p + kEntree - 1, kEntree);
    }
}

void FermeFenetrePile(const std::string& Code, const std::string& Reponse)
{
    if (Reponse == "XYZ") {
        PileFermee = true;
        return;
    }
    PileFermee = false;
    const size_t p = position(codeFenetre(Code));
    if (p == 0)
        return;
    while (PileFenetres.size() >= p) {
        ExecuteWinDev("Ferme");
        PileFenetres.erase(p - 1, kEntree);
    }
}
