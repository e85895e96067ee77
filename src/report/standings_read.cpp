#include "standings_read.h"

namespace zorfe {

ReadForStandings read_for_standings(const std::string& path, TallyNeeds needs) {
    ReadForStandings read(needs);
    read.file = read_round_file(path, read);
    if (read.file.readable && read.file.scan.ok())
        read.tally = read.tallier->finish(read.file.scan);
    read.tallier.reset();
    return read;
}

}  // namespace zorfe
