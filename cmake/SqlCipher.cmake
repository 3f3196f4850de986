# SQLCipher 4.5.5 amalgamation as a static library. The system libsqlite3 and
# Qt's SQLite plugin are never linked into the same process. Every connection
# keeps SQLite's default synchronous=FULL, in WAL too: a commit is on the disk
# when it returns.
add_library(sqlcipher STATIC ${SQLCIPHER_PKG}/src/sqlite3.c)
target_include_directories(sqlcipher SYSTEM PUBLIC ${SQLCIPHER_PKG}/src)
target_compile_definitions(sqlcipher
  PUBLIC  SQLITE_HAS_CODEC
  PRIVATE SQLCIPHER_CRYPTO_OPENSSL
          SQLITE_TEMP_STORE=2
          SQLITE_THREADSAFE=1
          SQLITE_ENABLE_FTS5
          SQLITE_DQS=0
          SQLITE_DEFAULT_FOREIGN_KEYS=0
          SQLITE_DEFAULT_MEMSTATUS=0
          SQLITE_LIKE_DOESNT_MATCH_BLOBS
          SQLITE_OMIT_DEPRECATED
          SQLITE_OMIT_LOAD_EXTENSION
          SQLITE_OMIT_SHARED_CACHE
          SQLITE_USE_ALLOCA
          SQLITE_ENABLE_DBSTAT_VTAB
          # Backups read the copy's pages, and a restore writes them, through sqlite_dbpage.
          SQLITE_ENABLE_DBPAGE_VTAB)
set_source_files_properties(${SQLCIPHER_PKG}/src/sqlite3.c PROPERTIES COMPILE_OPTIONS "-w")
target_link_libraries(sqlcipher PUBLIC OpenSSL::Crypto Threads::Threads m)
set_target_properties(sqlcipher PROPERTIES AUTOMOC OFF AUTORCC OFF)
if(DALVOR_SANITIZE)
  # SQLCipher is third-party code we never patch: AddressSanitizer still checks
  # it, UndefinedBehaviorSanitizer does not (its 3.39 amalgamation reads a
  # page pointer through a typed load in balance_nonroot that UBSan flags).
  target_compile_options(sqlcipher PRIVATE -fno-sanitize=undefined)
endif()
