# The Python package pfsfilter as `cmake --install` puts it, for the Debian
# package python3-pfsfilter: the package files, the extension and the helper
# that exports UTGetGlobalOption, without a copy of the filter module (the
# package finds the installed one, <libdir>/pfsfilter/libpfsfilter.so).
# Installed only where PFS_PYTHON_INSTALL_DIR names the folder; a pip install
# from the tree (python/install.sh) is the other way in.
set(PFS_PYTHON_INSTALL_DIR "" CACHE STRING
    "Where cmake --install puts the Python package (e.g. lib/python3/dist-packages); empty: not installed")
if(PFS_PYTHON_INSTALL_DIR)
    set(_pfs_python_dir ${PFS_PYTHON_INSTALL_DIR}/pfsfilter)
    install(TARGETS _pfsfilter pfsfilter_host LIBRARY DESTINATION ${_pfs_python_dir})
    file(GLOB _pfs_python_files CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/python/pfsfilter/*.py ${PROJECT_SOURCE_DIR}/python/pfsfilter/*.pyi
         ${PROJECT_SOURCE_DIR}/python/pfsfilter/py.typed)
    install(FILES ${_pfs_python_files} DESTINATION ${_pfs_python_dir})
    add_dependencies(pfs_installed _pfsfilter pfsfilter_host)
endif()
