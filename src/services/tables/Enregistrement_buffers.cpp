#include "services/tables/Enregistrement.h"

#include "services/tables/CatalogueTables.h"

#include <array>
#include <unordered_map>

// One buffer per described table, sized as its layout, zero at load.
RecordBuffer CAISSRET{"CAISSRET", 57};
RecordBuffer BLOCAGES{"BLOCAGES", 23};
RecordBuffer BIENSDON{"BIENSDON", 481};
RecordBuffer BIENRECU{"BIENRECU", 311};
RecordBuffer BENEFIPU{"BENEFIPU", 137};
RecordBuffer BARISF{"BARISF", 94};
RecordBuffer BARIMPOT{"BARIMPOT", 94};
RecordBuffer AUXILMED{"AUXILMED", 124};
RecordBuffer AUTREVAL{"AUTREVAL", 1390};
RecordBuffer ANNEXE{"ANNEXE", 116};
RecordBuffer AIDES{"AIDES", 98};
RecordBuffer ADRESSES{"ADRESSES", 498};
RecordBuffer ACTION{"ACTION", 597};
RecordBuffer ACTIFPRE{"ACTIFPRE", 284};
RecordBuffer ABATTEME{"ABATTEME", 99};
RecordBuffer DIVSOC{"DIVSOC", 99};
RecordBuffer DETTES{"DETTES", 1617};
RecordBuffer DETAIL{"DETAIL", 2225};
RecordBuffer DEPENSES{"DEPENSES", 830};
RecordBuffer CREDBAIL{"CREDBAIL", 163};
RecordBuffer CPTRENDU{"CPTRENDU", 945};
RecordBuffer COURS{"COURS", 132};
RecordBuffer COURRIER{"COURRIER", 48};
RecordBuffer COMPMAL{"COMPMAL", 350};
RecordBuffer COMMENTE{"COMMENTE", 168};
RecordBuffer CLISOC{"CLISOC", 883};
RecordBuffer CLIPART{"CLIPART", 1180};
RecordBuffer CLIENT{"CLIENT", 951};
RecordBuffer CHARSOC{"CHARSOC", 663};
RecordBuffer CCN{"CCN", 350};
RecordBuffer CAUTIONS{"CAUTIONS", 663};
RecordBuffer IMPOTS{"IMPOTS", 934};
RecordBuffer IMPOTREV{"IMPOTREV", 2908};
RecordBuffer IMMORAPP{"IMMORAPP", 1665};
RecordBuffer IMMOBUSA{"IMMOBUSA", 1581};
RecordBuffer IFC{"IFC", 112};
RecordBuffer FONCIER{"FONCIER", 1405};
RecordBuffer FINANCES{"FINANCES", 131};
RecordBuffer EVASOC{"EVASOC", 104};
RecordBuffer EROSION{"EROSION", 29};
RecordBuffer ENFANT{"ENFANT", 310};
RecordBuffer EMPRUNTS{"EMPRUNTS", 3344};
RecordBuffer DROITSUC{"DROITSUC", 118};
RecordBuffer DOSSIER{"DOSSIER", 272};
RecordBuffer DOSENT{"DOSENT", 267};
RecordBuffer DONATION{"DONATION", 407};
RecordBuffer DONATEUR{"DONATEUR", 239};
RecordBuffer PLAFSECU{"PLAFSECU", 41};
RecordBuffer PERIOCLI{"PERIOCLI", 236};
RecordBuffer PARTICIP{"PARTICIP", 2031};
RecordBuffer PARTASSU{"PARTASSU", 221};
RecordBuffer PARAMIR{"PARAMIR", 1029};
RecordBuffer PARAMDTA{"PARAMDTA", 106};
RecordBuffer PARAM{"PARAM", 798};
RecordBuffer OPTIMP{"OPTIMP", 120};
RecordBuffer NAF{"NAF", 91};
RecordBuffer MORTALIT{"MORTALIT", 133};
RecordBuffer MINORIMP{"MINORIMP", 98};
RecordBuffer MESSAGES{"MESSAGES", 61};
RecordBuffer MADELIN{"MADELIN", 189};
RecordBuffer LIQUIDIT{"LIQUIDIT", 2330};
RecordBuffer LIGNEAID{"LIGNEAID", 79};
RecordBuffer INTERFA{"INTERFA", 703};
RecordBuffer RETCOSAL{"RETCOSAL", 156};
RecordBuffer RESULTAT{"RESULTAT", 131};
RecordBuffer REQUETES{"REQUETES", 688};
RecordBuffer REPFIC{"REPFIC", 73};
RecordBuffer RDV{"RDV", 1139};
RecordBuffer RACHPART{"RACHPART", 254};
RecordBuffer PROFES{"PROFES", 301};
RecordBuffer PROFCLI{"PROFCLI", 395};
RecordBuffer PRODUITS{"PRODUITS", 4219};
RecordBuffer PRIMEUNI{"PRIMEUNI", 2513};
RecordBuffer PREVSOUH{"PREVSOUH", 273};
RecordBuffer PREVSOC{"PREVSOC", 579};
RecordBuffer PREVPERS{"PREVPERS", 339};
RecordBuffer PREVCOMP{"PREVCOMP", 214};
RecordBuffer PREVBASE{"PREVBASE", 214};
RecordBuffer PLANCPTE{"PLANCPTE", 78};
RecordBuffer SUCCRESE{"SUCCRESE", 616};
RecordBuffer SRECETTE{"SRECETTE", 158};
RecordBuffer SPASSIF{"SPASSIF", 176};
RecordBuffer SOCIETE{"SOCIETE", 1248};
RecordBuffer SIMULPAT{"SIMULPAT", 1270};
RecordBuffer SELECTES{"SELECTES", 40};
RecordBuffer SDEPENSE{"SDEPENSE", 158};
RecordBuffer SALCLI{"SALCLI", 146};
RecordBuffer SACTIF{"SACTIF", 180};
RecordBuffer RUBRIQUE{"RUBRIQUE", 116};
RecordBuffer RFONCIER{"RFONCIER", 1507};
RecordBuffer REVENUS{"REVENUS", 1076};
RecordBuffer RETSURCO{"RETSURCO", 294};
RecordBuffer RETRSOUH{"RETRSOUH", 156};
RecordBuffer RETRPERS{"RETRPERS", 1765};
RecordBuffer RETRAITE{"RETRAITE", 190};
RecordBuffer LEGITELA{"LEGITELA", 3472};
RecordBuffer VALMOBIL{"VALMOBIL", 2401};
RecordBuffer UTILISAT{"UTILISAT", 1000};
RecordBuffer TRENT60{"TRENT60", 100};
RecordBuffer TRENT100{"TRENT100", 100};
RecordBuffer TRENT0{"TRENT0", 30};
RecordBuffer TITRES{"TITRES", 306};
RecordBuffer TARIF{"TARIF", 186};

RecordBuffer* recordBuffer(std::string_view table)
{
    static const std::unordered_map<std::string, RecordBuffer*> byName = [] {
        const std::array<RecordBuffer*, 103> all = {
    &CAISSRET,
    &BLOCAGES,
    &BIENSDON,
    &BIENRECU,
    &BENEFIPU,
    &BARISF,
    &BARIMPOT,
    &AUXILMED,
    &AUTREVAL,
    &ANNEXE,
    &AIDES,
    &ADRESSES,
    &ACTION,
    &ACTIFPRE,
    &ABATTEME,
    &DIVSOC,
    &DETTES,
    &DETAIL,
    &DEPENSES,
    &CREDBAIL,
    &CPTRENDU,
    &COURS,
    &COURRIER,
    &COMPMAL,
    &COMMENTE,
    &CLISOC,
    &CLIPART,
    &CLIENT,
    &CHARSOC,
    &CCN,
    &CAUTIONS,
    &IMPOTS,
    &IMPOTREV,
    &IMMORAPP,
    &IMMOBUSA,
    &IFC,
    &FONCIER,
    &FINANCES,
    &EVASOC,
    &EROSION,
    &ENFANT,
    &EMPRUNTS,
    &DROITSUC,
    &DOSSIER,
    &DOSENT,
    &DONATION,
    &DONATEUR,
    &PLAFSECU,
    &PERIOCLI,
    &PARTICIP,
    &PARTASSU,
    &PARAMIR,
    &PARAMDTA,
    &PARAM,
    &OPTIMP,
    &NAF,
    &MORTALIT,
    &MINORIMP,
    &MESSAGES,
    &MADELIN,
    &LIQUIDIT,
    &LIGNEAID,
    &INTERFA,
    &RETCOSAL,
    &RESULTAT,
    &REQUETES,
    &REPFIC,
    &RDV,
    &RACHPART,
    &PROFES,
    &PROFCLI,
    &PRODUITS,
    &PRIMEUNI,
    &PREVSOUH,
    &PREVSOC,
    &PREVPERS,
    &PREVCOMP,
    &PREVBASE,
    &PLANCPTE,
    &SUCCRESE,
    &SRECETTE,
    &SPASSIF,
    &SOCIETE,
    &SIMULPAT,
    &SELECTES,
    &SDEPENSE,
    &SALCLI,
    &SACTIF,
    &RUBRIQUE,
    &RFONCIER,
    &REVENUS,
    &RETSURCO,
    &RETRSOUH,
    &RETRPERS,
    &RETRAITE,
    &LEGITELA,
    &VALMOBIL,
    &UTILISAT,
    &TRENT60,
    &TRENT100,
    &TRENT0,
    &TITRES,
    &TARIF
        };
        std::unordered_map<std::string, RecordBuffer*> map;
        for (RecordBuffer* b : all)
            map.emplace(b->tableName(), b);
        return map;
    }();
    const auto it = byName.find(normaliseTableName(table));
    return it == byName.end() ? nullptr : it->second;
}
