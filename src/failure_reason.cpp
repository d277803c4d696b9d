#include "failure_reason.hpp"

#include <cerrno>

namespace cifre {

std::string_view italian_reason(int error) {
  switch (error) {
    case ENOSPC:
      return "spazio esaurito sul dispositivo";
    case EPIPE:
      return "pipe chiusa da chi leggeva";
    case EIO:
      return "errore di input/output";
    case EISDIR:
      return "si tratta di una directory";
    case EBADF:
      return "descrittore di file non valido";
    case EFBIG:
      return "file troppo grande";
#ifdef EDQUOT  // not on Windows
    case EDQUOT:
      return "quota del disco superata";
#endif
    case EINVAL:
      return "argomento non valido";
    case EACCES:
      return "permesso negato";
    case EROFS:
      return "file system in sola lettura";
    default:
      return {};
  }
}

}  // namespace cifre
