#include "services/dossier/EffectifsEcrits.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/KeptRecord.h"

#include <vector>

namespace {

std::string codeDuTampon()
{
    return SOCIETE.text(societe::NUMCOMMER) + SOCIETE.text(societe::NUMSOC);
}

// Changes the company row the SOCIETE table stands on.
bool modifieSocieteLue()
{
    HModifie("SOCIETE");
    return hfLastWriteStatus() == HFWriteStatus::Done;
}

// The company of the SOCIETE buffer (CodeSocieteCourante): what `retenue`
// kept of it, applied to its persons as they now read, and its arrays
// written again in the buffer as the staff at the working date. The places
// typed its persons filled.
int compte(const SaisieRetenue* retenue, bool positionne)
{
    const std::string travail = DateDuJour(0);
    const bool suivie = retenue && retenue->lue;
    std::optional<EffectifsTapes> tapes = EffectifsTapesStockes(SOCIETE);
    // Figures still not kept: those taken from the arrays before the writes.
    if (!tapes && suivie)
        tapes = retenue->tapes;
    // Figures not kept are taken from the arrays at their date.
    const EffectifsTapes reference = tapes ? *tapes : EffectifsTapes::aLaDate(DateDesTableaux(SOCIETE, travail));
    const std::string& date = reference.date;
    PersonnelCompte p;
    std::map<std::string, FichePersonne> fiches;
    ParcourtPersonnes(
        CodeSocieteCourante, suivie,
        [&](const FichePersonne& f) {
            const PlacePersonne place = PlaceTapee(reference, f);
            Compte(p.aTapes, place);
            if (!tapes)
                Compte(p.entrees, f.inscrite(date));
            Compte(p.aTravail, place.ligne >= 0 && travail == reference.dateDe(static_cast<size_t>(place.ligne)) ? place : f.place(travail));
            // A code the unit deleted and gave again is a new person.
            if (suivie && retenue->places.count(f.code) && !retenue->supprimes.count(f.code))
                fiches.emplace(f.code, f);
        },
        positionne);
    for (int n = 1; n <= 7; ++n)
        p.autres[static_cast<size_t>(n - 1)] = SOCIETE.integer(societe::NBAUT, n);
    p.tapes = tapes ? *tapes : EffectifsDesTableaux(SOCIETE, date, p.aTapes, p.entrees);
    int occupees = 0;
    if (suivie) {
        // The unit's events on the figures: the persons among them who
        // changed row carry their places, then those deleted through it
        // take theirs away (a person deleted otherwise took his already).
        ComptesPersonnes avant = p.aTapes;
        ComptesPersonnes supprimes{};
        struct Deplace {
            PlacePersonne avant, apres;
        };
        std::vector<Deplace> deplaces, bandes;
        for (const auto& [code, place] : retenue->places) {
            const auto f = fiches.find(code);
            if (f == fiches.end()) {
                if (retenue->supprimes.count(code)) {
                    Compte(supprimes, place);
                    Compte(avant, place);
                }
                continue;
            }
            const int ligne = f->second.ligne();
            const std::string& dateLigne = ligne >= 0 ? p.tapes.dateDe(static_cast<size_t>(ligne)) : date;
            const PlacePersonne rang = f->second.rang(dateLigne);
            if (rang == place)
                continue;
            const PlacePersonne maintenant = f->second.place(dateLigne);
            Compte(avant, maintenant, -1);
            Compte(avant, place);
            if (rang.ligne == place.ligne)
                bandes.push_back({place, rang});
            else
                deplaces.push_back({place, maintenant});
        }
        // A birth date corrected carries a band's place, then a change of
        // row carries a row's.
        for (const Deplace& d : bandes) {
            DeplaceBande(p.tapes, d.avant, d.apres, avant);
            Compte(avant, d.avant, -1);
            Compte(avant, d.apres);
        }
        for (const Deplace& d : deplaces)
            DeplacePlace(p.tapes, d.avant, d.apres, avant);
        RetireSupprimes(p.tapes, supprimes, p.aTapes);
        TableauEffectifs saisis{};
        Effectifs(p.tapes, p.aTapes, p.aTapes, p.autres, &saisis);
        occupees = PlacesOccupees(retenue->saisis, saisis);
    }
    RecompteTableaux(SOCIETE, p, travail);
    return occupees;
}

const SaisieRetenue* retenue(const EffectifsEcrits& e, const std::string& code)
{
    const auto r = e.saisis.find(CompleteChaine(code, 8));
    return r == e.saisis.end() ? nullptr : &r->second;
}

} // namespace

void RetientEffectifsSaisis(EffectifsEcrits& e)
{
    const std::string code = CompleteChaine(CodeSocieteCourante, 8);
    if (EstVide(code) || e.saisis.count(code))
        return;
    std::optional<KeptRecord> garde;
    if (SOCIETE.keyText(1) != code) {
        garde.emplace(SOCIETE, "CODSOC");
        HLitRecherche("SOCIETE", "CODSOC", code);
        if (HEnDehors() || SOCIETE.keyText(1) != code) {
            e.saisis[code] = {};
            return;
        }
    }
    SaisieRetenue r;
    // Nothing typed: no person need be read.
    if (!RienDeTape(SOCIETE)) {
        r.lue = true;
        const std::optional<EffectifsTapes> stockes = EffectifsTapesStockes(SOCIETE);
        const EffectifsTapes reference
            = stockes ? *stockes : EffectifsTapes::aLaDate(DateDesTableaux(SOCIETE, DateDuJour(0)));
        ComptesPersonnes aTapes{}, entrees{};
        ParcourtPersonnes(code, true, [&](const FichePersonne& f) {
            const PlacePersonne place = PlaceTapee(reference, f);
            Compte(aTapes, place);
            if (!stockes)
                Compte(entrees, f.inscrite(reference.date));
            if (place.ligne >= 0)
                r.places.emplace(f.code, place);
        });
        r.tapes = stockes ? *stockes : EffectifsDesTableaux(SOCIETE, reference.date, aTapes, entrees);
        std::array<int16_t, 7> autres{};
        for (int n = 1; n <= 7; ++n)
            autres[static_cast<size_t>(n - 1)] = SOCIETE.integer(societe::NBAUT, n);
        Effectifs(r.tapes, aTapes, aTapes, autres, &r.saisis);
    }
    e.saisis[code] = std::move(r);
}

void RetientSuppression(EffectifsEcrits& e, const RecordBuffer& personne)
{
    const auto r = e.saisis.find(CompleteChaine(personne.text(clisoc::CODSOC), 8));
    if (r != e.saisis.end() && r->second.lue)
        r->second.supprimes.insert(personne.text(clisoc::CODCLI));
}

void CompteEffectifs(EffectifsEcrits& e)
{
    e.occupees += compte(retenue(e, CodeSocieteCourante), false);
}

bool ModifieSocieteOuverte()
{
    const std::vector<uint8_t> garde = SOCIETE.save();
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    if (HEnDehors() || SOCIETE.keyText(1) != CodeSocieteCourante)
        return false;
    SOCIETE.restore(garde);
    return modifieSocieteLue();
}

bool RecompteEffectifs(EffectifsEcrits& e)
{
    const std::string dernier = CodeSocieteCourante;
    for (const std::string& code : e.societes) {
        CodeSocieteCourante = code;
        // The recount stands on the row it read: no need to seek it again.
        HLitRecherche("SOCIETE", "CODSOC", CompleteChaine(code, 8));
        const bool lue = !HEnDehors() && SOCIETE.keyText(1) == CompleteChaine(code, 8);
        if (!lue || codeDuTampon() != code) {
            CodeSocieteCourante = dernier;
            return false;
        }
        const int occupees = compte(retenue(e, code), true);
        if (!modifieSocieteLue()) {
            CodeSocieteCourante = dernier;
            return false;
        }
        e.occupees += occupees;
    }
    CodeSocieteCourante = dernier;
    return true;
}
