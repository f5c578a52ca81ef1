# Writes the site's service worker from its template: the files FILES (names
# in the site folder SITE, separated by commas) that it keeps, and a name for
# its cache made of the project's VERSION and a hash of those files.
string(REPLACE "," ";" files "${FILES}")
list(SORT files)
set(hashes "")
# The folder itself is index.html.
set(listed "'./'")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes ${hash})
  string(APPEND listed ", '${file}'")
endforeach()
string(SHA256 stamp "${hashes}")
string(SUBSTRING ${stamp} 0 12 NUMCONSOLE_SITE_STAMP)
set(NUMCONSOLE_VERSION ${VERSION})
set(NUMCONSOLE_SITE_FILES "${listed}")
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
