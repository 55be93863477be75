# Included by fuzz/CMakeLists.txt for the target pdf_painter (${t}): it needs
# the PDF painter.
if(NOT TARGET pfsrender_pdf)
    message(FATAL_ERROR "pdf_painter needs the PDF painter (cairo, freetype, fontconfig)")
endif()
target_link_libraries(fuzz_replay_${t} PRIVATE pfsrender_pdf)
if(PFS_BUILD_FUZZERS)
    cmake_language(EVAL CODE
        "cmake_language(DEFER CALL target_link_libraries fuzz_${t} PRIVATE pfsrender_pdf)")
endif()
