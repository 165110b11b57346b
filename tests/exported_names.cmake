# The names the shared library and dravon.dll export, sorted: the five
# functions of dravon.h and the converter of dravon_converter.h.
set(dravon_exported_names
  InitCharTbl Local2UniChar Local2UniChar2 Uni2LocalChar Uni2LocalChar2
  dravon_check_label dravon_close dravon_convert dravon_encoding_names dravon_error_path
  dravon_error_reason dravon_finish dravon_get_counts dravon_max_output dravon_open
  dravon_phrase_index dravon_reset dravon_set_findings dravon_set_threads dravon_strerror
  dravon_table_file dravon_version)
