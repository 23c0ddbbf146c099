# The system and third-party libraries that the module's platform layer uses.
function(zolodlv_link_platform target)
  if(WIN32)
    zolodlv_link_win32(${target})
  else()
    target_link_libraries(${target} PUBLIC
      PkgConfig::LIBXSLT PkgConfig::LIBXML2 PkgConfig::PCRE2_16 Threads::Threads ${CMAKE_DL_LIBS})
  endif()
endfunction()
