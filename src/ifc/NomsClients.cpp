/*
 * Turns the person codes held in a list into display names by one keyed CLISOC read per entry,
 * then reorders the entries by name.
 */
#include "ifc/NomsClients.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>

std::vector<EntreeClient> RecClient;

void ChargeNomsClients(int32_t n)
{
    ChargeNomsClients(RecClient, n);
}

void ChargeNomsClients(std::vector<EntreeClient>& liste, int32_t n)
{
    if (n <= 0) {
        for (EntreeClient& e : liste)
            e = {};
        return;
    }
    // One extra slot because entry 0 is skipped; a longer list keeps its old entries past n.
    if (liste.size() < static_cast<size_t>(n) + 1)
        liste.resize(static_cast<size_t>(n) + 1);
    for (int32_t i = 1; i <= n; ++i) {
        EntreeClient& e = liste[static_cast<size_t>(i)];
        std::string code = Gauche(e.Code, 9);
        code.resize(9, ' ');
        const std::string cle = code + Gauche(CodeSocieteCourante, 8);
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        // The search can stop on another key; clearing keeps that person's name out of this entry.
        if (HEnDehors() || CLISOC.keyText(1) != cle)
            CLISOC.clear();
        e.Nom = Majuscule(NettoieChaine(CLISOC.text(clisoc::NOM), 3)) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 3);
    }
    // Codes move with their names, so positions change.
    std::stable_sort(liste.begin() + 1, liste.begin() + n + 1,
                     [](const EntreeClient& a, const EntreeClient& b) { return a.Nom < b.Nom; });
}
