#pragma once
// Which driver library an ODBC connection brings into the process, and the rule that keeps a
// script without consent to native code (platform/rtl/native_code.h) to the drivers the system
// lists.
//
// The driver manager (unixODBC) loads the library that DRIVER= names, or that the Driver of the
// data source DSN= names (from the user's odbc.ini, then the system's), whichever of the two keys
// comes first; a driver name is looked up in the system's odbcinst.ini, then in the user's own
// ~/.odbcinst.ini, and a name neither lists is loaded as a library file. A script may write the
// user's files, so without consent a connection may load only a driver of the system's list:
// - DRIVER={name}, or a data source whose Driver is a name, where the system's odbcinst.ini
//   (ODBCSYSINI, else /etc, and ODBCINSTINI) has that entry with its library;
// - refused: a driver named by path, a name the system's list lacks, a name the user's list
//   holds as well (whichever wins), a system list or an entry's library file that anyone but
//   root may change (the file itself or a folder above it);
// - refused: any key but those a plain connection needs (driver or data source, server, host,
//   port, database, user, password, description, timeout), in the string or in a data source
//   of the user's (or in the system's, where others may change them): a driver's own settings
//   may load a library, as the SQLite driver's LoadExt does;
// - refused: FILEDSN and SAVEFILE (files of connection settings, which name their driver), the
//   manager's attribute keys DMConnAttr, DMStmtAttr and DMEnvAttr (translation libraries among
//   them), in the string or in the data source, and text Qt's ODBC driver would take for a file
//   DSN (".dsn" anywhere in it);
// - refused: a value (the user and password given to Open among them) with ";", "{" or "}",
//   which a driver that knows no braces (the SQLite driver) splits into keys of its own;
// - refused: text with any character but printable ASCII. Qt's driver hands the text over as
//   UTF-16 and the manager keeps only each character's low byte before it reads it, so that
//   "DR" + U+0149 + "VER=" would read as a second DRIVER= (the last one wins there); and text
//   longer than 32766 characters, whose length Qt's driver passes in 16 bits (so that one of
//   65544 would reach the manager as "DRIVER=Pa" and load another driver of that name).
// What the manager is then given names the checked driver first, so that a file a script changes
// after the check cannot change the library. With consent the string goes as it is.

#include "platform/rtl/types.h"

#include <sys/types.h>

#include <utility>
#include <vector>

namespace orv {

using TOdbcAttributes = std::vector<std::pair<String, String>>;

// The files the driver manager reads, as it finds them from the environment.
struct TOdbcFiles {
  String SystemDrivers;             // the system's odbcinst.ini
  std::vector<String> UserDrivers;  // the user's ~/.odbcinst.ini (by HOME and by the password file)
  String UserSources;               // ODBCINI, else ~/.odbc.ini
  String SystemSources;             // odbc.ini beside the system's driver list
  uid_t SystemOwner = 0;            // who owns what the system installs

  static TOdbcFiles OfEnvironment();
};

// ODBC connection text of the pairs, each value braced where it needs to be (a value braced
// already stays as it is).
String OdbcConnectionText(const TOdbcAttributes& Pairs);

// The text for the driver manager when native code is not allowed: Attributes are the
// connection string's keys, each once, without the provider's; UID and PWD come from AUser and
// APassword unless given. The driver comes first, pinned to its entry in the system's list.
// Raises the DLL-calls refusal (CheckNativeCodeAllowed) naming what would be loaded otherwise,
// and EDatabaseError when no data source or driver can be found.
String SystemDriverConnectionText(const TOdbcAttributes& Attributes, const String& AUser,
                                  const String& APassword, const TOdbcFiles& Files);

}  // namespace orv
