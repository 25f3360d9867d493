#include "services/tables/Enregistrement.h"

#include "services/tables/CatalogueTables.h"
#include "services/tables/ListeTampons.h"

#include <array>
#include <string>

#include <unordered_map>

// One buffer per described table, sized as its layout, zero at load.
#define IFC_TAMPON(NOM, OCTETS) RecordBuffer NOM{#NOM, OCTETS};
IFC_TAMPONS(IFC_TAMPON)
#undef IFC_TAMPON

RecordBuffer* recordBuffer(std::string_view table)
{
    static const std::unordered_map<std::string, RecordBuffer*> byName = [] {
        RecordBuffer* const all[] = {
#define IFC_TAMPON(NOM, OCTETS) &NOM,
            IFC_TAMPONS(IFC_TAMPON)
#undef IFC_TAMPON
        };
        std::unordered_map<std::string, RecordBuffer*> map;
        for (RecordBuffer* b : all)
            map.emplace(b->tableName(), b);
        return map;
    }();
    // A name written as the catalogue writes it is found without normalising.
    static const std::unordered_map<std::string, RecordBuffer*> asWritten = [] {
        std::unordered_map<std::string, RecordBuffer*> map;
        for (const auto& [nom, b] : byName)
            if (normaliseTableName(nom) == nom)
                map.emplace(nom, b);
        return map;
    }();
    // The names asked last: the same few buffers are asked again and again.
    struct Trouve {
        std::string nom;
        RecordBuffer* tampon = nullptr;
    };
    thread_local std::array<Trouve, 8> derniers;
    thread_local size_t prochain = 0;
    for (const Trouve& d : derniers)
        if (d.tampon && d.nom == table)
            return d.tampon;
    RecordBuffer* tampon = nullptr;
    if (const auto it = asWritten.find(std::string(table)); it != asWritten.end())
        tampon = it->second;
    else if (const auto n = byName.find(normaliseTableName(table)); n != byName.end())
        tampon = n->second;
    if (tampon)
        derniers[prochain++ % derniers.size()] = {std::string(table), tampon};
    return tampon;
}
