# Run by ctest as it reads the tests: declares the ctest tests of one test program, one per
# suite and, in a suite run once per engine (cases named ".../SQLite", ".../PostgreSQL"), one
# per engine, a large one cut in parts ("<program>.<Suite>/<engine>.2"), from the program's
# own list of cases. The list is read again only when the program (or this script) is newer than
# the tests written from it. ctest reads every program's list in one scope: a group is kept under
# its program's name and its own, so a suite name two programs share is two groups.
# In: VELMORA_PROGRAMA (the program's name), VELMORA_EXE, VELMORA_LISTA (the file of the tests
# written), VELMORA_AMBIENTE (NAME=value for the tests' environment, or empty), VELMORA_TIMEOUT
# (the seconds a group may run; read when the tests are, so the list holds its name, not its value).

if(NOT EXISTS "${VELMORA_EXE}")
  # Not built: a test that fails naming it, rather than a program that drops out of the run.
  add_test("${VELMORA_PROGRAMA}.NAO_COMPILADO" "${VELMORA_EXE}")
  return()
endif()

if(NOT EXISTS "${VELMORA_LISTA}" OR "${VELMORA_EXE}" IS_NEWER_THAN "${VELMORA_LISTA}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${VELMORA_LISTA}")
  execute_process(COMMAND "${VELMORA_EXE}" --gtest_list_tests
                  OUTPUT_VARIABLE _saida ERROR_VARIABLE _erro RESULT_VARIABLE _rc TIMEOUT 120)
  set(_texto "")
  if(NOT _rc EQUAL 0)
    # A program that cannot list its cases is one test that fails, showing why when run.
    string(APPEND _texto "add_test([==[${VELMORA_PROGRAMA}.LISTA]==] [==[${VELMORA_EXE}]==] [==[--gtest_list_tests]==])\n")
  else()
    # gtest lists "Suite." lines, each followed by "  Case" lines ("  Case/Engine  # GetParam() = ...").
    string(REPLACE "[" "<" _saida "${_saida}")
    string(REPLACE "]" ">" _saida "${_saida}")
    string(REPLACE ";" "," _saida "${_saida}")
    string(REPLACE "\n" ";" _linhas "${_saida}")
    set(_suite "")
    set(_grupos "")
    foreach(_l IN LISTS _linhas)
      if(_l MATCHES "^([^ #][^ ]*)\\.")
        set(_suite "${CMAKE_MATCH_1}")
      elseif(_l MATCHES "^  ([^ ]+)" AND NOT _suite STREQUAL "")
        set(_caso "${CMAKE_MATCH_1}")
        if(_caso MATCHES "^DISABLED_" OR _suite MATCHES "^DISABLED_")
          continue()
        endif()
        if(_caso MATCHES "/(SQLite|PostgreSQL)$")
          set(_grupo "${_suite}/${CMAKE_MATCH_1}")
        else()
          set(_grupo "${_suite}")
        endif()
        string(MAKE_C_IDENTIFIER "${VELMORA_PROGRAMA}.${_grupo}" _chave)
        if(NOT DEFINED _nome_${_chave})
          list(APPEND _grupos "${_chave}")
          set(_nome_${_chave} "${_grupo}")
        endif()
        list(APPEND _casos_${_chave} "${_suite}.${_caso}")
      endif()
    endforeach()
    foreach(_chave IN LISTS _grupos)
      # A large group is cut in parts, so that the last groups of a run do not keep the other
      # cores waiting; the server's cases are the slow ones.
      set(_nome "${VELMORA_PROGRAMA}.${_nome_${_chave}}")
      set(_maximo 12)
      if(_nome MATCHES "PostgreSQL$")
        set(_maximo 5)
      endif()
      list(LENGTH _casos_${_chave} _n)
      math(EXPR _partes "(${_n} + ${_maximo} - 1) / ${_maximo}")
      foreach(_p RANGE 1 ${_partes})
        math(EXPR _de "(${_p} - 1) * ${_n} / ${_partes}")
        math(EXPR _ate "${_p} * ${_n} / ${_partes}")
        math(EXPR _quantos "${_ate} - ${_de}")
        list(SUBLIST _casos_${_chave} ${_de} ${_quantos} _parte)
        list(JOIN _parte ":" _filtro)
        set(_teste "${_nome}")
        if(_partes GREATER 1)
          string(APPEND _teste ".${_p}")
        endif()
        # The first run, before ctest has timed any test, starts the server's groups first.
        set(_custo ${_quantos})
        if(_nome MATCHES "PostgreSQL$")
          math(EXPR _custo "${_custo} * 3")
        endif()
        string(APPEND _texto "add_test([==[${_teste}]==] [==[${VELMORA_EXE}]==] [==[--gtest_filter=${_filtro}]==])\n")
        string(APPEND _texto "set_tests_properties([==[${_teste}]==] PROPERTIES FIXTURES_REQUIRED velmora_pg TIMEOUT \${VELMORA_TIMEOUT} COST ${_custo}")
        if(NOT VELMORA_AMBIENTE STREQUAL "")
          string(APPEND _texto " ENVIRONMENT [==[${VELMORA_AMBIENTE}]==]")
        endif()
        string(APPEND _texto ")\n")
      endforeach()
      unset(_nome_${_chave})
      unset(_casos_${_chave})
    endforeach()
  endif()
  # Written beside and renamed into place: two ctest runs starting together in one build folder
  # each read a whole list, never one the other is halfway through writing.
  string(RANDOM LENGTH 12 _sufixo)
  file(WRITE "${VELMORA_LISTA}.${_sufixo}" "${_texto}")
  file(RENAME "${VELMORA_LISTA}.${_sufixo}" "${VELMORA_LISTA}")
endif()

include("${VELMORA_LISTA}")
