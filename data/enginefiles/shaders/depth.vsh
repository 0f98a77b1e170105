vs_2_0
// The depth pass. Inputs: the position and texture coordinate 0. c0 to c3 hold world x view x
// projection transposed; c22 = (1, 256, 65536, 1/2048) spreads the depth over the three ramps.
// The depth is the distance along the view axis divided by 2048; stages 1 to 3 read the red,
// green and blue ramp at it times 1, 256 and 65536, so each yields 8 bits of it.
void main()
{
    vec4 position = vec4(POSITION.xyz, 1.0);
    oPos = vec4(dot(position, c[0]), dot(position, c[1]), dot(position, c[2]),
                dot(position, c[3]));
    float depth = oPos.w * c[22].w;
    oT0 = vec4(TEXCOORD0.xy, 0.0, 1.0);
    oT1 = vec4(depth * c[22].x, 0.5, 0.0, 1.0);
    oT2 = vec4(depth * c[22].y, 0.5, 0.0, 1.0);
    oT3 = vec4(depth * c[22].z, 0.5, 0.0, 1.0);
}
