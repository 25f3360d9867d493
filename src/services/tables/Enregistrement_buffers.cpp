#include "services/tables/Enregistrement.h"

#include "services/tables/CatalogueTables.h"
#include "services/tables/ListeTampons.h"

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
    if (const auto it = asWritten.find(std::string(table)); it != asWritten.end())
        return it->second;
    const auto it = byName.find(normaliseTableName(table));
    return it == byName.end() ? nullptr : it->second;
}
