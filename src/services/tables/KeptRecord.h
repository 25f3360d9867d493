#pragma once

#include "services/Conversions.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <cstdint>
#include <string>
#include <vector>

// For a routine that reads a table another routine may be walking: keeps a
// table's record buffer for the life of the object. On leaving it
// re-reads the row the buffer held (by `cle` and the buffer's first key text,
// when that names a row) so that the table's position is back on it, then
// puts the saved bytes back.
class KeptRecord {
public:
    KeptRecord(RecordBuffer& buffer, std::string cle)
        : buffer_(buffer)
        , cle_(std::move(cle))
        , saved_(buffer.save())
        , valeur_(buffer.keyText(1))
    {
    }
    ~KeptRecord()
    {
        if (!EstVide(valeur_))
            HLitRecherche(buffer_.tableName(), cle_, valeur_);
        buffer_.restore(saved_);
    }
    KeptRecord(const KeptRecord&) = delete;
    KeptRecord& operator=(const KeptRecord&) = delete;

private:
    RecordBuffer& buffer_;
    std::string cle_;
    std::vector<uint8_t> saved_;
    std::string valeur_;
};
