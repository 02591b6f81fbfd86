# The release key built into the program: TARNIX_RELEASE_PUBLIC_KEY names a
# PEM file holding an Ed25519 public key ("openssl pkey -pubout" writes one).
# At configure time it becomes TARNIX_RELEASE_KEY_BYTES, the 32 key bytes as
# a C initializer list ("0x89, 0x80, ..."); a file that is not such a key
# stops the configure.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(TARNIX_RELEASE_PUBLIC_KEY "${PROJECT_SOURCE_DIR}/keys/release-ed25519.pub.pem"
      CACHE FILEPATH "PEM file with the Ed25519 public key that release downloads must be signed with")
endif()

# Decodes base64 `text` into `out` as lower-case hexadecimal, two digits a byte.
function(tarnix_base64_to_hex text out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(REGEX REPLACE "=+$" "" text "${text}")
  string(LENGTH "${text}" length)
  set(bits 0)
  set(count 0)
  set(hex "")
  if(length GREATER 0)
    math(EXPR last "${length} - 1")
    foreach(i RANGE 0 ${last})
      string(SUBSTRING "${text}" ${i} 1 char)
      string(FIND "${alphabet}" "${char}" value)
      if(value LESS 0)
        message(FATAL_ERROR "TARNIX_RELEASE_PUBLIC_KEY: not base64: '${char}'")
      endif()
      math(EXPR bits "((${bits} << 6) | ${value}) & 0xFFFF")
      math(EXPR count "${count} + 6")
      if(count GREATER_EQUAL 8)
        math(EXPR count "${count} - 8")
        math(EXPR byte "(${bits} >> ${count}) & 0xFF" OUTPUT_FORMAT HEXADECIMAL)
        string(SUBSTRING "${byte}" 2 -1 byte)
        string(LENGTH "${byte}" digits)
        if(digits EQUAL 1)
          set(byte "0${byte}")
        endif()
        string(APPEND hex "${byte}")
      endif()
    endforeach()
  endif()
  string(TOLOWER "${hex}" hex)
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

function(tarnix_release_key_bytes pem out)
  if(NOT EXISTS "${pem}")
    message(FATAL_ERROR "TARNIX_RELEASE_PUBLIC_KEY: no such file: ${pem}")
  endif()
  file(READ "${pem}" text)
  if(NOT text MATCHES "-----BEGIN PUBLIC KEY-----(.*)-----END PUBLIC KEY-----")
    message(FATAL_ERROR "TARNIX_RELEASE_PUBLIC_KEY holds no PEM public key: ${pem}")
  endif()
  string(REGEX REPLACE "[ \t\r\n]" "" body "${CMAKE_MATCH_1}")
  tarnix_base64_to_hex("${body}" der)
  # An Ed25519 SubjectPublicKeyInfo: a fixed 12-byte prefix, then the key.
  set(prefix "302a300506032b6570032100")
  string(LENGTH "${der}" length)
  string(FIND "${der}" "${prefix}" at)
  if(NOT length EQUAL 88 OR NOT at EQUAL 0)
    message(FATAL_ERROR "TARNIX_RELEASE_PUBLIC_KEY is not an Ed25519 public key: ${pem}")
  endif()
  string(SUBSTRING "${der}" 24 64 key)
  string(REGEX REPLACE "(..)" "0x\\1, " list "${key}")
  string(REGEX REPLACE ", $" "" list "${list}")
  set(${out} "${list}" PARENT_SCOPE)
endfunction()

# Run as a script (cmake -DKEY=<file> -P ReleaseKey.cmake) it prints the
# bytes of KEY, or stops as the configure would.
if(CMAKE_SCRIPT_MODE_FILE)
  tarnix_release_key_bytes("${KEY}" bytes)
  message("${bytes}")
  return()
endif()

tarnix_release_key_bytes("${TARNIX_RELEASE_PUBLIC_KEY}" TARNIX_RELEASE_KEY_BYTES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TARNIX_RELEASE_PUBLIC_KEY}")
