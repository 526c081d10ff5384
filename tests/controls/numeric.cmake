# Tests of the integer text conversion and the numeric entry field.
