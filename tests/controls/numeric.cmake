# Tests of the integer text conversion and the numeric entry field.
snipperhold_add_test(test_intconvert WITHOUT_GUI
  SOURCES test_intconvert.cpp
  LIBS snip_controls)

snipperhold_add_test(test_numberedit
  SOURCES test_numberedit.cpp
  LIBS snip_controls)

snipperhold_add_test(test_anchors
  SOURCES test_anchors.cpp
  LIBS snip_controls)
